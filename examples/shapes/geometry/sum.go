package geometry

// Number is what Sum can add.
type Number interface {
	~int | ~float64
}

// Sum adds up values of any numeric type.
func Sum[T Number](values ...T) T {
	var total T
	for _, v := range values {
		total += v
	}
	return total
}

// TotalArea adds the areas of shapes.
func TotalArea(shapes []Shape) float64 {
	areas := make([]float64, 0, len(shapes))
	for _, s := range shapes {
		areas = append(areas, s.Area())
	}
	return Sum(areas...)
}
