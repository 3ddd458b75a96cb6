package main

// The dump format, shared with tests/tools/types_dump.cpp. One section per
// matched package:
//
//	## package IMPORTPATH
//	# errors N                          hard type errors (continuation parts not counted)
//	# file BASENAME                     each compiled file, listing order
//	LINE:COL NAME none                  every identifier, walk order
//	LINE:COL NAME ROLE KIND OBJNAME PKG DETAIL SCOPE ORIGIN DECL [TYPE]
//	# objects                           objects of other packages used, first use order
//	obj ...                             one block per object (see objectBlock)
//	## end
//
// ROLE is def or use; an identifier in both maps (an embedded field) gets a
// def line and then a use line. KIND: pkgname const type var func label
// builtin nil. PKG: the object's package path, or - (universe). DETAIL: the
// variable kind (package local recv param result field), tparam for the
// name of a type parameter, else -. SCOPE: pkg when the declaring scope is
// the package's scope, universe, local, or none (no declaring scope: fields,
// methods). ORIGIN: self or inst (an instance made from another object) for
// variables and functions, else -. DECL: base name and physical line of the
// declaring position, or -. TYPE: variables only, the canonical type text.
//
// Positions are physical: line directives are never applied.

import (
	"go/ast"
	"go/token"
	"go/types"
	"path/filepath"
	"strconv"
	"strings"
)

func dumpPackage(out *bufferedOut, fset *token.FileSet, lp *listedPackage, pkg *types.Package,
	cf *checkedFiles, errs int) {
	out.printf("## package %s\n", lp.ImportPath)
	out.printf("# errors %d\n", errs)
	var used []types.Object
	for i, f := range cf.files {
		out.printf("# file %s\n", cf.names[i])
		ast.Inspect(f, func(n ast.Node) bool {
			id, ok := n.(*ast.Ident)
			if !ok {
				return true
			}
			at := fset.PositionFor(id.Pos(), false)
			prefix := strconv.Itoa(at.Line) + ":" + strconv.Itoa(at.Column) + " " + id.Name
			def, use := cf.info.Defs[id], cf.info.Uses[id]
			if def == nil && use == nil {
				out.printf("%s none\n", prefix)
			}
			if def != nil {
				out.printf("%s def %s\n", prefix, objectLine(fset, def))
			}
			if use != nil {
				out.printf("%s use %s\n", prefix, objectLine(fset, use))
				if use.Pkg() != nil && use.Pkg() != pkg {
					used = append(used, use)
				}
			}
			return true
		})
	}
	out.printf("# objects\n")
	seen := map[string]bool{}
	for _, obj := range used {
		block := objectBlock(fset, obj)
		if !seen[block] {
			seen[block] = true
			out.printf("%s", block)
		}
	}
	out.printf("## end\n")
}

func objectLine(fset *token.FileSet, obj types.Object) string {
	var b strings.Builder
	b.WriteString(kindName(obj))
	b.WriteString(" " + obj.Name())
	b.WriteString(" " + pkgPath(obj.Pkg()))
	b.WriteString(" " + detail(obj))
	b.WriteString(" " + scopeName(obj))
	b.WriteString(" " + originName(obj))
	b.WriteString(" " + declPos(fset, obj))
	if v, ok := obj.(*types.Var); ok {
		b.WriteString(" " + types.TypeString(v.Type(), nil))
	}
	return b.String()
}

// objectBlock is the text the analysis would print for an object of
// another package: a header line and indented detail lines.
func objectBlock(fset *token.FileSet, obj types.Object) string {
	var b strings.Builder
	header := "obj " + kindName(obj) + " " + pkgPath(obj.Pkg()) + " " + obj.Name() + " " +
		detail(obj) + " " + scopeName(obj) + " " + originName(obj) + " " + declPos(fset, obj)
	switch obj := obj.(type) {
	case *types.Func:
		sig := obj.Type().(*types.Signature)
		if sig.Recv() != nil {
			header += " recv " + types.TypeString(sig.Recv().Type(), nil)
		}
		b.WriteString(header + "\n")
		writeSignature(&b, sig, "  ")
	case *types.TypeName:
		b.WriteString(header + "\n")
		under := obj.Type().Underlying()
		b.WriteString("  under " + types.TypeString(under, nil) + "\n")
		switch under := under.(type) {
		case *types.Interface:
			for i := 0; i < under.NumMethods(); i++ {
				m := under.Method(i)
				b.WriteString("  method " + m.Name() + " " + pkgPath(m.Pkg()) + "\n")
				writeSignature(&b, m.Type().(*types.Signature), "    ")
			}
		case *types.Struct:
			for i := 0; i < under.NumFields(); i++ {
				f := under.Field(i)
				embedded := "-"
				if f.Embedded() {
					embedded = "embedded"
				}
				b.WriteString("  field " + f.Name() + " " + embedded + " " + types.TypeString(f.Type(), nil) + "\n")
			}
		}
	case *types.Var, *types.Const:
		b.WriteString(header + "\n")
		b.WriteString("  type " + types.TypeString(obj.Type(), nil) + "\n")
	default:
		b.WriteString(header + "\n")
	}
	return b.String()
}

// writeSignature writes what a function element records: parameter types,
// result types and type parameter names.
func writeSignature(b *strings.Builder, sig *types.Signature, indent string) {
	for i := 0; i < sig.Params().Len(); i++ {
		b.WriteString(indent + "param " + types.TypeString(sig.Params().At(i).Type(), nil) + "\n")
	}
	for i := 0; i < sig.Results().Len(); i++ {
		b.WriteString(indent + "result " + types.TypeString(sig.Results().At(i).Type(), nil) + "\n")
	}
	for i := 0; i < sig.TypeParams().Len(); i++ {
		b.WriteString(indent + "tparam " + sig.TypeParams().At(i).Obj().Name() + "\n")
	}
}

func kindName(obj types.Object) string {
	switch obj.(type) {
	case *types.PkgName:
		return "pkgname"
	case *types.Const:
		return "const"
	case *types.TypeName:
		return "type"
	case *types.Var:
		return "var"
	case *types.Func:
		return "func"
	case *types.Label:
		return "label"
	case *types.Builtin:
		return "builtin"
	case *types.Nil:
		return "nil"
	}
	return "unknown"
}

func pkgPath(pkg *types.Package) string {
	if pkg == nil {
		return "-"
	}
	return pkg.Path()
}

func detail(obj types.Object) string {
	switch obj := obj.(type) {
	case *types.Var:
		return varKindName(obj)
	case *types.TypeName:
		if _, ok := obj.Type().(*types.TypeParam); ok {
			return "tparam"
		}
	}
	return "-"
}

func scopeName(obj types.Object) string {
	parent := obj.Parent()
	switch {
	case parent == nil:
		return "none"
	case parent == types.Universe:
		return "universe"
	case obj.Pkg() != nil && parent == obj.Pkg().Scope():
		return "pkg"
	}
	return "local"
}

func originName(obj types.Object) string {
	switch obj := obj.(type) {
	case *types.Var:
		if obj.Origin() != obj {
			return "inst"
		}
		return "self"
	case *types.Func:
		if obj.Origin() != obj {
			return "inst"
		}
		return "self"
	}
	return "-"
}

func declPos(fset *token.FileSet, obj types.Object) string {
	if !obj.Pos().IsValid() {
		return "-"
	}
	at := fset.PositionFor(obj.Pos(), false)
	return filepath.Base(at.Filename) + ":" + strconv.Itoa(at.Line)
}
