// Command sizesdump prints unsafe.Sizeof and unsafe.Alignof (and struct
// field offsets) as the gc compiler lays types out, for the sizes tests.
// Run it once per architecture: GOARCH=386 go run ./sizesdump.
package main

import (
	"fmt"
	"sync/atomic"
	"unsafe"
)

type padded struct {
	a bool
	b int64
	c bool
	d int16
}

type trailingZero struct {
	a int64
	b struct{}
}

type onlyZero struct{ a struct{} }

type zeroArrayLast struct {
	a byte
	b [0]int64
}

type mixed struct {
	a int8
	s string
	x []byte
	c complex128
}

type pair struct {
	a int32
	b int8
}

func show(name string, size, align uintptr) {
	fmt.Printf("%s %d %d\n", name, size, align)
}

func main() {
	var (
		b  bool
		i8 int8
		i  int
		u  uintptr
		f3 float32
		c6 complex64
		c1 complex128
		s  string
		p  unsafe.Pointer
		sl []int
		m  map[int]int
		ch chan int
		fn func()
		e  any
		a3 [3]int16
		a0 [0]int64
		ac [2]complex64
		ap [2]pair
		st struct{}
		pd padded
		tz trailingZero
		oz onlyZero
		za zeroArrayLast
		mx mixed
		ai atomic.Int64
	)
	show("bool", unsafe.Sizeof(b), unsafe.Alignof(b))
	show("int8", unsafe.Sizeof(i8), unsafe.Alignof(i8))
	show("int", unsafe.Sizeof(i), unsafe.Alignof(i))
	show("uintptr", unsafe.Sizeof(u), unsafe.Alignof(u))
	show("float32", unsafe.Sizeof(f3), unsafe.Alignof(f3))
	show("complex64", unsafe.Sizeof(c6), unsafe.Alignof(c6))
	show("complex128", unsafe.Sizeof(c1), unsafe.Alignof(c1))
	show("string", unsafe.Sizeof(s), unsafe.Alignof(s))
	show("unsafe.Pointer", unsafe.Sizeof(p), unsafe.Alignof(p))
	show("[]int", unsafe.Sizeof(sl), unsafe.Alignof(sl))
	show("map[int]int", unsafe.Sizeof(m), unsafe.Alignof(m))
	show("chan int", unsafe.Sizeof(ch), unsafe.Alignof(ch))
	show("func()", unsafe.Sizeof(fn), unsafe.Alignof(fn))
	show("any", unsafe.Sizeof(e), unsafe.Alignof(e))
	show("[3]int16", unsafe.Sizeof(a3), unsafe.Alignof(a3))
	show("[0]int64", unsafe.Sizeof(a0), unsafe.Alignof(a0))
	show("[2]complex64", unsafe.Sizeof(ac), unsafe.Alignof(ac))
	show("[2]pair", unsafe.Sizeof(ap), unsafe.Alignof(ap))
	show("struct{}", unsafe.Sizeof(st), unsafe.Alignof(st))
	show("padded", unsafe.Sizeof(pd), unsafe.Alignof(pd))
	show("trailingZero", unsafe.Sizeof(tz), unsafe.Alignof(tz))
	show("onlyZero", unsafe.Sizeof(oz), unsafe.Alignof(oz))
	show("zeroArrayLast", unsafe.Sizeof(za), unsafe.Alignof(za))
	show("mixed", unsafe.Sizeof(mx), unsafe.Alignof(mx))
	show("atomic.Int64", unsafe.Sizeof(ai), unsafe.Alignof(ai))
	fmt.Println("padded offsets", unsafe.Offsetof(pd.a), unsafe.Offsetof(pd.b), unsafe.Offsetof(pd.c), unsafe.Offsetof(pd.d))
	fmt.Println("mixed offsets", unsafe.Offsetof(mx.a), unsafe.Offsetof(mx.s), unsafe.Offsetof(mx.x), unsafe.Offsetof(mx.c))
}
