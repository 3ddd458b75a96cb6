package m

import (
	"fmt"
	"fuzz.example/m/b"
)

type Local struct {
	b.Base
	items []b.Pair[string, int]
}

func (l *Local) Add(k string, v int) {
	l.items = append(l.items, b.Pair[string, int]{Key: k, Val: v})
	l.Count++
}

func Sum[T b.Number](xs ...T) (t T) {
	for _, x := range xs {
		t += x
	}
	return
}

var total = Sum(1, 2, 3)

func init() { fmt.Println(total, b.Max(1.5, 2)) }
-- b.go --
package b

type Number interface{ ~int | ~int64 | ~float64 }

type Pair[K comparable, V any] struct {
	Key K
	Val V
}

type Base struct{ Count int }

func Max[T Number](a, b T) T {
	if a > b {
		return a
	}
	return b
}
