// Package geometry defines shapes and their measures.
package geometry

import (
	"fmt"
	"math"
)

// Shape is anything with an area and a perimeter.
type Shape interface {
	Area() float64
	Perimeter() float64
	fmt.Stringer
}

// Point is a position in the plane.
type Point struct {
	X, Y float64
}

// Circle is a disc around a centre.
type Circle struct {
	Center Point
	Radius float64
}

// Rect is an axis-aligned rectangle.
type Rect struct {
	Min, Max Point
}

// Unit is the default scale.
const Unit = 1.0

var created int

// NewCircle makes a circle and counts it.
func NewCircle(c Point, r float64) *Circle {
	created++
	return &Circle{Center: c, Radius: r * Unit}
}

func (c *Circle) Area() float64      { return math.Pi * c.Radius * c.Radius }
func (c *Circle) Perimeter() float64 { return 2 * math.Pi * c.Radius }
func (c *Circle) String() string     { return fmt.Sprintf("circle(%v, %g)", c.Center, c.Radius) }

func (r Rect) Area() float64 {
	w, h := r.Max.X-r.Min.X, r.Max.Y-r.Min.Y
	if w < 0 || h < 0 {
		return 0
	}
	return w * h
}

func (r Rect) Perimeter() float64 { return 2 * (math.Abs(r.Max.X-r.Min.X) + math.Abs(r.Max.Y-r.Min.Y)) }
func (r Rect) String() string     { return fmt.Sprintf("rect(%v, %v)", r.Min, r.Max) }

// Created reports how many circles NewCircle made.
func Created() int { return created }
