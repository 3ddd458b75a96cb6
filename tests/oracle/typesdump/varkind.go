//go:build go1.25

// Var.Kind arrived in Go 1.25; the constraint lets this file use it although
// the module says go 1.22.

package main

import "go/types"

var varKindNames = map[types.VarKind]string{
	types.PackageVar: "package",
	types.LocalVar:   "local",
	types.RecvVar:    "recv",
	types.ParamVar:   "param",
	types.ResultVar:  "result",
	types.FieldVar:   "field",
}

func varKindName(v *types.Var) string {
	if name, ok := varKindNames[v.Kind()]; ok {
		return name
	}
	return "?"
}
