// Command shapes prints a small table of shapes.
package main

import (
	"fmt"
	"os"

	"example.com/shapes/geometry"
	"example.com/shapes/render"
)

func main() {
	shapes := []geometry.Shape{
		geometry.NewCircle(geometry.Point{X: 0, Y: 0}, 1),
		geometry.Rect{Max: geometry.Point{X: 2, Y: 3}},
	}
	if err := render.Table(os.Stdout, shapes, &render.Options{Precision: 3, Sorted: true}); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}
	fmt.Printf("total area %.3f, %d circle(s)\n", geometry.TotalArea(shapes), geometry.Created())
}
