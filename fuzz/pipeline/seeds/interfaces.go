package m

import (
	"errors"
	"io"
	"strings"

	. "fuzz.example/m/b"
)

type upper struct{ w io.Writer }

func (u upper) Write(p []byte) (int, error) { return u.w.Write([]byte(strings.ToUpper(string(p)))) }

func Run(s Shape) (float64, error) {
	switch v := s.(type) {
	case *Square:
		defer v.Reset()
		return v.Area(), nil
	case nil:
		return 0, errors.New("none")
	default:
		go func() { _ = v.Area() }()
	}
	f := Shape.Area
	return f(s), nil
}
-- b.go --
package b

type Shape interface {
	Area() float64
}

type Square struct{ Side float64 }

func (s *Square) Area() float64 { return s.Side * s.Side }
func (s *Square) Reset()        { s.Side = 0 }
