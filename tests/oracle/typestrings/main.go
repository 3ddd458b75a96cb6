// Command typestrings prints go/types' canonical text (TypeString with no
// qualifier) of every package-level object of one Go package, so that the
// expected texts in tests/types can be checked against the toolchain.
//
// Usage: typestrings DIR-OR-FILE...
//
// One line per object, in source order:
//
//	NAME<TAB>TYPE
//	NAME.under<TAB>UNDERLYING        (type names only)
//	NAME.methods<TAB>M1 M2 ...       (interfaces: complete method set, in order)
//go:debug gotypesalias=1

package main

import (
	"fmt"
	"go/ast"
	"go/importer"
	"go/parser"
	"go/token"
	"go/types"
	"os"
	"path/filepath"
	"sort"
	"strings"
)

func main() {
	fset := token.NewFileSet()
	var files []*ast.File
	for _, arg := range os.Args[1:] {
		names := []string{arg}
		if st, err := os.Stat(arg); err == nil && st.IsDir() {
			names, _ = filepath.Glob(filepath.Join(arg, "*.go"))
		}
		for _, name := range names {
			f, err := parser.ParseFile(fset, name, nil, parser.SkipObjectResolution)
			if err != nil {
				fmt.Fprintln(os.Stderr, err)
				os.Exit(1)
			}
			files = append(files, f)
		}
	}
	if len(files) == 0 {
		fmt.Fprintln(os.Stderr, "usage: typestrings DIR-OR-FILE...")
		os.Exit(2)
	}
	conf := types.Config{Importer: importer.ForCompiler(fset, "source", nil), Error: func(err error) {
		fmt.Fprintln(os.Stderr, err)
	}}
	pkg, _ := conf.Check(files[0].Name.Name, fset, files, nil)
	scope := pkg.Scope()
	objs := make([]types.Object, 0, scope.Len())
	for _, name := range scope.Names() {
		objs = append(objs, scope.Lookup(name))
	}
	sort.Slice(objs, func(i, j int) bool { return objs[i].Pos() < objs[j].Pos() })
	for _, obj := range objs {
		fmt.Printf("%s\t%s\n", obj.Name(), types.TypeString(obj.Type(), nil))
		if _, ok := obj.(*types.TypeName); !ok {
			continue
		}
		under := obj.Type().Underlying()
		fmt.Printf("%s.under\t%s\n", obj.Name(), types.TypeString(under, nil))
		if iface, ok := under.(*types.Interface); ok {
			var names []string
			for i := 0; i < iface.NumMethods(); i++ {
				names = append(names, iface.Method(i).Name())
			}
			fmt.Printf("%s.methods\t%s\n", obj.Name(), strings.Join(names, " "))
		}
	}
}
