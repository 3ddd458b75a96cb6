// Command syntaxdump prints what go/parser sees in Go source files, in the
// line-based form that tests/tools/syntax_dump prints from our own trees, so
// that the two can be compared with diff.
//
// Usage: syntaxdump FILE...   or   syntaxdump < list-of-files (one per line)
//
// Per file:
//
//	## ok PATH            (or "## error PATH", or "## unreadable PATH")
//	#! LINE:COL: MESSAGE  (first error; only for error and unreadable files)
//	DEPTH KIND POS END [<SLOTS>] DATA...   (one per node, accepted files only)
//	## end
//
// Nodes come in go/ast.Walk order. POS and END are node.Pos() and node.End()
// as physical LINE:COL (1-based bytes, line directives not applied), or "-".
// SLOTS counts the non-nil children of each child field, in walk order, for
// the kinds whose children could otherwise be told apart only by position.
// DATA is the node's own data: names, literal kind and text, operators,
// flags. Texts are escaped byte-wise: backslash, \n, \r, \t and \xNN for the
// other control bytes; everything else is copied.
//
// Lines starting with "#!" carry messages that are not compared.
package main

import (
	"bufio"
	"fmt"
	"go/ast"
	"go/parser"
	"go/scanner"
	"go/token"
	"os"
	"strconv"
	"strings"
)

func main() {
	out := bufio.NewWriterSize(os.Stdout, 1<<20)
	defer out.Flush()
	if len(os.Args) > 1 {
		for _, path := range os.Args[1:] {
			dumpFile(out, path)
		}
		return
	}
	in := bufio.NewScanner(os.Stdin)
	in.Buffer(make([]byte, 1<<16), 1<<20)
	for in.Scan() {
		if path := in.Text(); path != "" {
			dumpFile(out, path)
		}
	}
}

func dumpFile(out *bufio.Writer, path string) {
	defer out.WriteString("## end\n")
	src, err := os.ReadFile(path)
	if err != nil {
		fmt.Fprintf(out, "## unreadable %s\n#! %s\n", path, escape(err.Error()))
		return
	}
	fset := token.NewFileSet()
	file, err := parser.ParseFile(fset, path, src, parser.SkipObjectResolution)
	if err != nil {
		fmt.Fprintf(out, "## error %s\n", path)
		if list, ok := err.(scanner.ErrorList); ok && len(list) > 0 {
			fmt.Fprintf(out, "#! %d:%d: %s\n", list[0].Pos.Line, list[0].Pos.Column, escape(list[0].Msg))
		} else {
			fmt.Fprintf(out, "#! %s\n", escape(err.Error()))
		}
		return
	}
	fmt.Fprintf(out, "## ok %s\n", path)
	d := dumper{out: out, fset: fset}
	ast.Inspect(file, d.visit)
}

type dumper struct {
	out   *bufio.Writer
	fset  *token.FileSet
	depth int
	line  strings.Builder
}

func (d *dumper) visit(n ast.Node) bool {
	if n == nil {
		d.depth--
		return false
	}
	switch n.(type) {
	case *ast.Comment, *ast.CommentGroup:
		return false
	}
	b := &d.line
	b.Reset()
	b.WriteString(strconv.Itoa(d.depth))
	b.WriteByte(' ')
	b.WriteString(kindName(n))
	b.WriteByte(' ')
	b.WriteString(d.pos(n.Pos()))
	b.WriteByte(' ')
	b.WriteString(d.pos(n.End()))
	d.writeSlotsAndData(n)
	b.WriteByte('\n')
	d.out.WriteString(b.String())
	d.depth++
	return true
}

func (d *dumper) pos(p token.Pos) string {
	if !p.IsValid() {
		return "-"
	}
	position := d.fset.PositionFor(p, false)
	return strconv.Itoa(position.Line) + ":" + strconv.Itoa(position.Column)
}

func kindName(n ast.Node) string {
	name := fmt.Sprintf("%T", n)
	return strings.TrimPrefix(name, "*ast.")
}

func one[T ast.Node](n T) int {
	if isNil(n) {
		return 0
	}
	return 1
}

// isNil sees through interfaces holding typed nil pointers.
func isNil(n ast.Node) bool {
	if n == nil {
		return true
	}
	switch x := n.(type) {
	case *ast.Ident:
		return x == nil
	case *ast.BasicLit:
		return x == nil
	case *ast.BlockStmt:
		return x == nil
	case *ast.FieldList:
		return x == nil
	case *ast.FuncType:
		return x == nil
	case *ast.CallExpr:
		return x == nil
	}
	return false
}

func (d *dumper) slots(counts ...int) {
	b := &d.line
	b.WriteString(" <")
	for i, c := range counts {
		if i > 0 {
			b.WriteByte(',')
		}
		b.WriteString(strconv.Itoa(c))
	}
	b.WriteByte('>')
}

func (d *dumper) data(words ...string) {
	for _, w := range words {
		d.line.WriteByte(' ')
		d.line.WriteString(w)
	}
}

func (d *dumper) writeSlotsAndData(node ast.Node) {
	switch n := node.(type) {
	case *ast.Field:
		d.slots(len(n.Names), one(n.Type), one(n.Tag))
	case *ast.Ident:
		d.data(escape(n.Name))
	case *ast.BasicLit:
		d.data(n.Kind.String(), escape(n.Value))
	case *ast.CompositeLit:
		d.slots(one(n.Type), len(n.Elts))
		if n.Incomplete {
			d.data("incomplete")
		}
	case *ast.SliceExpr:
		d.slots(one(n.X), one(n.Low), one(n.High), one(n.Max))
		if n.Slice3 {
			d.data("slice3")
		}
	case *ast.TypeAssertExpr:
		d.slots(one(n.X), one(n.Type))
	case *ast.CallExpr:
		if n.Ellipsis.IsValid() {
			d.data("...", d.pos(n.Ellipsis))
		}
	case *ast.UnaryExpr:
		d.data(n.Op.String())
	case *ast.BinaryExpr:
		d.data(n.Op.String())
	case *ast.ArrayType:
		d.slots(one(n.Len), one(n.Elt))
	case *ast.StructType:
		if n.Incomplete {
			d.data("incomplete")
		}
	case *ast.FuncType:
		d.slots(one(n.TypeParams), one(n.Params), one(n.Results))
	case *ast.InterfaceType:
		if n.Incomplete {
			d.data("incomplete")
		}
	case *ast.ChanType:
		d.data("dir=" + strconv.Itoa(int(n.Dir)))
	case *ast.EmptyStmt:
		if n.Implicit {
			d.data("implicit")
		}
	case *ast.IncDecStmt:
		d.data(n.Tok.String())
	case *ast.AssignStmt:
		d.slots(len(n.Lhs), len(n.Rhs))
		d.data(n.Tok.String())
	case *ast.BranchStmt:
		d.data(n.Tok.String())
	case *ast.IfStmt:
		d.slots(one(n.Init), one(n.Cond), one(n.Body), one(n.Else))
	case *ast.CaseClause:
		d.slots(len(n.List), len(n.Body))
		if n.List == nil {
			d.data("default")
		}
	case *ast.SwitchStmt:
		d.slots(one(n.Init), one(n.Tag), one(n.Body))
	case *ast.TypeSwitchStmt:
		d.slots(one(n.Init), one(n.Assign), one(n.Body))
	case *ast.CommClause:
		d.slots(one(n.Comm), len(n.Body))
	case *ast.ForStmt:
		d.slots(one(n.Init), one(n.Cond), one(n.Post), one(n.Body))
	case *ast.RangeStmt:
		d.slots(one(n.Key), one(n.Value), one(n.X), one(n.Body))
		d.data(n.Tok.String())
	case *ast.ImportSpec:
		d.slots(one(n.Name), one(n.Path))
	case *ast.ValueSpec:
		d.slots(len(n.Names), one(n.Type), len(n.Values))
	case *ast.TypeSpec:
		d.slots(one(n.Name), one(n.TypeParams), one(n.Type))
		if n.Assign.IsValid() {
			d.data("alias")
		}
	case *ast.GenDecl:
		d.data(n.Tok.String())
	case *ast.FuncDecl:
		d.slots(one(n.Recv), one(n.Name), one(n.Type), one(n.Body))
	}
}

// escape keeps a text on one line and readable; the C++ side escapes the same way.
func escape(s string) string {
	var b strings.Builder
	for i := 0; i < len(s); i++ {
		c := s[i]
		switch {
		case c == '\\':
			b.WriteString(`\\`)
		case c == '\n':
			b.WriteString(`\n`)
		case c == '\r':
			b.WriteString(`\r`)
		case c == '\t':
			b.WriteString(`\t`)
		case c < 0x20 || c == 0x7f:
			fmt.Fprintf(&b, `\x%02x`, c)
		default:
			b.WriteByte(c)
		}
	}
	return b.String()
}
