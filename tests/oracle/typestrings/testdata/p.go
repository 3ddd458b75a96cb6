package p

import (
	"io"
	"unsafe"
)

type S struct {
	a, B int `json:"b"`
	io.Reader
	*T
	c  chan (<-chan int)
	d  chan<- []byte
	e  <-chan rune
	f  func(x int, ys ...string) (n int, err error)
	g  func(int) error
	h  map[string][2]float64
	u  unsafe.Pointer
	q  struct{} "tab\there \"quoted\" é\x01"
	an any
}

type T int

type I interface {
	b()
	A()
	io.Closer
	error
	comparable
}

type Num interface {
	~int | ~int8 | string
}

type List[E any] struct {
	next *List[E]
	val  E
}

type Pair[K comparable, V any] struct{ k K; v V }

type P2[A, B any] struct{}

type A = List[int]

type GA[T any] = map[string]T

var LI List[string]
var GAI GA[int]

func G[T Num, U ~[]T](t T, u U) (T, bool) { var z T; return z, false }

func Variadic(prefix string, args ...any) {}

type Cs interface{ int | string }

type E interface{}

var F func(func() int) func() (int, string)

type Recv struct{}

func (Recv) M() {}

type Shadow[int any] struct{ x int }
