// Command constdump prints what go/constant answers for a list of cases, to
// build and check the expected values of the constant tests.
//
// Input: one case per line, tab-separated; every field after the first is a
// Go-quoted string. A value is written "KIND:text" with KIND one of INT,
// FLOAT, IMAG, CHAR, STRING (a literal) or BOOL (true/false).
//
//	lit KIND text        value of a literal
//	bin x op y           BinaryOp (op "/=" forces integer division)
//	un op x prec         UnaryOp
//	shift x op count     Shift
//	cmp x op y           Compare
//	toint|tofloat|tocomplex x
//	f64|f32|i64|u64 x    Float64Val, Float32Val, Int64Val, Uint64Val
//
// Output: one line per case, parts separated by " | ": a value as kind,
// String and ExactString; a float as its IEEE bits in hex and exactness; an
// integer and exactness; a comparison's result; or "panic".
package main

import (
	"bufio"
	"fmt"
	"go/constant"
	"go/token"
	"math"
	"os"
	"strconv"
	"strings"
)

var ops = map[string]token.Token{}

func init() {
	for t := token.ADD; t <= token.TILDE; t++ {
		ops[t.String()] = t
	}
}

func value(spec string) constant.Value {
	kind, text, _ := strings.Cut(spec, ":")
	switch kind {
	case "BOOL":
		return constant.MakeBool(text == "true")
	case "INT":
		return constant.MakeFromLiteral(text, token.INT, 0)
	case "FLOAT":
		return constant.MakeFromLiteral(text, token.FLOAT, 0)
	case "IMAG":
		return constant.MakeFromLiteral(text, token.IMAG, 0)
	case "CHAR":
		return constant.MakeFromLiteral(text, token.CHAR, 0)
	case "STRING":
		return constant.MakeFromLiteral(text, token.STRING, 0)
	}
	panic("bad value " + spec)
}

func show(v constant.Value) string {
	return fmt.Sprintf("%s | %s | %s", v.Kind(), v.String(), v.ExactString())
}

func run(f []string) (out string) {
	defer func() {
		if recover() != nil {
			out = "panic"
		}
	}()
	switch f[0] {
	case "lit":
		return show(value(f[1] + ":" + f[2]))
	case "bin":
		return show(constant.BinaryOp(value(f[1]), ops[f[2]], value(f[3])))
	case "un":
		prec, _ := strconv.Atoi(f[3])
		return show(constant.UnaryOp(ops[f[1]], value(f[2]), uint(prec)))
	case "shift":
		n, _ := strconv.Atoi(f[3])
		return show(constant.Shift(value(f[1]), ops[f[2]], uint(n)))
	case "cmp":
		return fmt.Sprint(constant.Compare(value(f[1]), ops[f[2]], value(f[3])))
	case "toint":
		return show(constant.ToInt(value(f[1])))
	case "tofloat":
		return show(constant.ToFloat(value(f[1])))
	case "tocomplex":
		return show(constant.ToComplex(value(f[1])))
	case "f64":
		x, exact := constant.Float64Val(value(f[1]))
		return fmt.Sprintf("%016x | %v", math.Float64bits(x), exact)
	case "f32":
		x, exact := constant.Float32Val(value(f[1]))
		return fmt.Sprintf("%08x | %v", math.Float32bits(x), exact)
	case "i64":
		x, exact := constant.Int64Val(value(f[1]))
		return fmt.Sprintf("%d | %v", x, exact)
	case "u64":
		x, exact := constant.Uint64Val(value(f[1]))
		return fmt.Sprintf("%d | %v", x, exact)
	}
	return "bad case " + f[0]
}

func main() {
	in := bufio.NewScanner(os.Stdin)
	in.Buffer(nil, 1<<24)
	w := bufio.NewWriter(os.Stdout)
	defer w.Flush()
	for in.Scan() {
		fields := strings.Split(in.Text(), "\t")
		for i := 1; i < len(fields); i++ {
			s, err := strconv.Unquote(fields[i])
			if err != nil {
				fmt.Fprintln(w, "bad field", fields[i])
				continue
			}
			fields[i] = s
		}
		fmt.Fprintln(w, run(fields))
	}
}
