// Package render writes shapes as text.
package render

import (
	"io"
	"sort"
	"strconv"
	"strings"

	"example.com/shapes/geometry"
)

// Options control the output.
type Options struct {
	Precision int
	Sorted    bool
}

var defaultOptions = Options{Precision: 2}

// Table writes one line per shape with its area.
func Table(w io.Writer, shapes []geometry.Shape, opts *Options) error {
	if opts == nil {
		opts = &defaultOptions
	}
	if opts.Sorted {
		sort.Slice(shapes, func(i, j int) bool { return shapes[i].Area() < shapes[j].Area() })
	}
	var b strings.Builder
	for i, s := range shapes {
		b.WriteString(strconv.Itoa(i + 1))
		b.WriteString(". ")
		b.WriteString(s.String())
		b.WriteString(" area=")
		b.WriteString(strconv.FormatFloat(s.Area(), 'f', opts.Precision, 64))
		b.WriteByte('\n')
	}
	_, err := io.WriteString(w, b.String())
	return err
}
