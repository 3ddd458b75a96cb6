package m

import "fuzz.example/m/b"

const (
	A b.Kind = iota
	B
	C = b.Big >> 60
)

var table = map[b.Kind]string{A: "a", B: "b"}

type T[P any] struct{ next *T[P] }

func (t *T[P]) Len() (n int) {
	for ; t != nil; t = t.next {
		n++
	}
	return
}

func use() int {
	var x T[int]
	return x.Len() + len(table) + int(C)
}
-- b.go --
package b

type Kind uint8

const Big = 1 << 100
