// Command typesdump prints what go/types records for the identifiers of Go
// packages, in the line format of our C++ tool types_dump, so that
// scripts/compare-types can diff the two checkers package by package.
//
// Usage:
//
//	typesdump [-C DIR] [-listing FILE] [-from N] [-count M] [-bench] PATTERN...
//
// The packages are those of `go list -e -json -compiled -deps ...` (the
// loader's own command) run in DIR for the patterns, or read from FILE, a
// saved listing. The word std alone lists the standard library in
// $(go env GOROOT)/src. Every package is type-checked from source in listing
// (dependency) order; matched packages (not DepOnly) with their bodies and
// Info, dependencies with bodies ignored. -from and -count pick a window of
// the matched packages to print. With -bench nothing is printed but one line
// of timings (CPU time of parsing and checking everything listed, one
// thread, with the elapsed time beside it) and the size of the dependency
// closure (files; package-level declarations, methods included).
//
// Output format: see dump.go.
//go:debug gotypesalias=1

package main

import (
	"bytes"
	"encoding/json"
	"flag"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"go/types"
	"io"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"strings"
	"syscall"
	"time"
)

// listedPackage is the part of a go list record the checker needs.
type listedPackage struct {
	ImportPath      string
	Name            string
	Dir             string
	GoFiles         []string
	CompiledGoFiles []string
	Imports         []string
	ImportMap       map[string]string
	DepOnly         bool
	Module          *struct{ GoVersion string }
}

// sourceFiles is what the package is checked from: its CompiledGoFiles, or,
// as in our loader, its GoFiles when go list could not compute them (a
// package whose build step failed, such as one with a missing import).
func (lp *listedPackage) sourceFiles() []string {
	if lp.CompiledGoFiles == nil {
		return lp.GoFiles
	}
	return lp.CompiledGoFiles
}

var listArguments = []string{"list", "-e", "-json", "-compiled", "-deps", "-test=false",
	"-export=false", "-find=false", "-pgo=off", "--"}

func main() {
	dir := flag.String("C", "", "directory to run go list in")
	listing := flag.String("listing", "", "read this saved go list output instead of running go list")
	from := flag.Int("from", 0, "first matched package to print (0-based)")
	count := flag.Int("count", -1, "number of matched packages to print (-1: all)")
	bench := flag.Bool("bench", false, "print timings only")
	flag.Parse()

	packages, err := readListing(*listing, *dir, flag.Args())
	if err != nil {
		fmt.Fprintln(os.Stderr, "typesdump:", err)
		os.Exit(1)
	}
	if *bench {
		runBench(packages)
		return
	}

	out := &bufferedOut{w: os.Stdout}
	loader := newLoader(packages)
	matched := 0
	for _, lp := range packages {
		if lp.DepOnly {
			loader.ensure(lp, false)
			continue
		}
		index := matched
		matched++
		inWindow := index >= *from && (*count < 0 || index < *from+*count)
		r := loader.ensure(lp, inWindow)
		if inWindow {
			dumpPackage(out, loader.fset, lp, r.pkg, r.files, r.errs)
			out.flush()
		}
		delete(loader.kept, lp)
	}
}

// loader checks packages the way golang.org/x/tools/go/packages does: a
// package after the packages it imports, with an import that closes an
// import cycle left unresolved (see cycleImports).
type loader struct {
	fset    *token.FileSet
	byPath  map[string]*listedPackage
	cycles  map[*listedPackage]map[string]bool
	checked map[string]*types.Package
	// kept holds the results of matched packages checked ahead of their
	// place in the listing (an importer came first), until they are printed.
	kept map[*listedPackage]*checkResult
}

type checkResult struct {
	pkg   *types.Package
	files *checkedFiles
	errs  int
}

func newLoader(packages []*listedPackage) *loader {
	l := &loader{fset: token.NewFileSet(), byPath: map[string]*listedPackage{},
		checked: map[string]*types.Package{}, kept: map[*listedPackage]*checkResult{}}
	for _, lp := range packages {
		if _, ok := l.byPath[lp.ImportPath]; !ok {
			l.byPath[lp.ImportPath] = lp
		}
	}
	l.cycles = cycleImports(packages, l.byPath)
	return l
}

// ensure checks lp (with bodies and Info when full) once its imports are
// checked, and returns the result.
func (l *loader) ensure(lp *listedPackage, full bool) *checkResult {
	if r := l.kept[lp]; r != nil {
		return r
	}
	if _, done := l.checked[lp.ImportPath]; done {
		return &checkResult{pkg: l.checked[lp.ImportPath]}
	}
	for _, path := range lp.Imports {
		if dep := l.byPath[path]; dep != nil && !l.cycles[lp][path] {
			if _, done := l.checked[path]; !done {
				l.kept[dep] = l.ensure(dep, !dep.DepOnly)
			}
		}
	}
	pkg, files, errs := checkPackage(l.fset, lp, l.checked, l.cycles[lp], full)
	l.checked[lp.ImportPath] = pkg
	return &checkResult{pkg, files, errs}
}

// cycleImports walks the import graph as go/packages does: depth first from
// the matched packages in listing order, each package's imports in listing
// order. An import reaching a package still being visited closes a cycle;
// go/packages leaves it unresolved in the importer.
func cycleImports(packages []*listedPackage, byPath map[string]*listedPackage) map[*listedPackage]map[string]bool {
	const (
		white = iota
		grey
		black
	)
	color := map[*listedPackage]int{}
	cycles := map[*listedPackage]map[string]bool{}
	var visit func(lp *listedPackage)
	visit = func(lp *listedPackage) {
		color[lp] = grey
		for _, path := range lp.Imports {
			dep := byPath[path]
			if dep == nil {
				continue
			}
			switch color[dep] {
			case grey:
				if cycles[lp] == nil {
					cycles[lp] = map[string]bool{}
				}
				cycles[lp][path] = true
			case white:
				visit(dep)
			}
		}
		color[lp] = black
	}
	for _, lp := range packages {
		if !lp.DepOnly && color[lp] == white {
			visit(lp)
		}
	}
	return cycles
}

// checkedFiles is a matched package's parsed files with the Info recorded for them.
type checkedFiles struct {
	names []string // base names, parallel to files
	files []*ast.File
	info  *types.Info
}

// checkPackage parses and checks one listed package; with full set it keeps
// bodies and records Info. Unreadable files are left out, as our loader does.
func checkPackage(fset *token.FileSet, lp *listedPackage, checked map[string]*types.Package,
	cycles map[string]bool, full bool) (*types.Package, *checkedFiles, int) {
	if lp.ImportPath == "unsafe" {
		return types.Unsafe, &checkedFiles{info: newInfo()}, 0
	}
	cf := &checkedFiles{}
	for _, name := range lp.sourceFiles() {
		path := name
		if !filepath.IsAbs(path) {
			path = filepath.Join(lp.Dir, name)
		}
		src, err := os.ReadFile(path)
		if err != nil {
			continue
		}
		f, _ := parser.ParseFile(fset, path, src, parser.SkipObjectResolution)
		if f == nil {
			continue
		}
		cf.files = append(cf.files, f)
		cf.names = append(cf.names, filepath.Base(path))
	}
	hardErrors := 0
	conf := types.Config{
		Importer:         importerFor(lp, checked, cycles),
		IgnoreFuncBodies: !full,
		Sizes:            types.SizesFor("gc", runtime.GOARCH),
		Error: func(err error) {
			// go/types reports the further positions of one error (such as
			// "other declaration of x") as errors of their own whose message
			// starts with a tab; they belong to the error before them.
			if te, ok := err.(types.Error); !ok || !te.Soft && !strings.HasPrefix(te.Msg, "\t") {
				hardErrors++
			}
		},
	}
	if lp.Module != nil && lp.Module.GoVersion != "" {
		conf.GoVersion = "go" + lp.Module.GoVersion
	}
	if full {
		cf.info = newInfo()
	}
	pkg, _ := conf.Check(lp.ImportPath, fset, cf.files, cf.info)
	return pkg, cf, hardErrors
}

func newInfo() *types.Info {
	return &types.Info{Defs: map[*ast.Ident]types.Object{}, Uses: map[*ast.Ident]types.Object{}}
}

type importerFunc func(path string) (*types.Package, error)

func (f importerFunc) Import(path string) (*types.Package, error) { return f(path) }

// importerFor resolves imports through the package's import map to packages
// checked earlier; an import in cycles fails, as it does under go/packages.
func importerFor(lp *listedPackage, checked map[string]*types.Package, cycles map[string]bool) types.Importer {
	return importerFunc(func(path string) (*types.Package, error) {
		if path == "unsafe" {
			return types.Unsafe, nil
		}
		if mapped, ok := lp.ImportMap[path]; ok {
			path = mapped
		}
		if cycles[path] {
			return nil, fmt.Errorf("import cycle through %s", path)
		}
		if pkg := checked[path]; pkg != nil {
			return pkg, nil
		}
		return nil, fmt.Errorf("package %s not checked before %s", path, lp.ImportPath)
	})
}

// readListing runs go list (or reads a saved listing) and decodes its records.
func readListing(listing, dir string, patterns []string) ([]*listedPackage, error) {
	var data []byte
	var err error
	if listing != "" {
		data, err = os.ReadFile(listing)
	} else {
		if len(patterns) == 0 {
			return nil, fmt.Errorf("no package patterns (usage: typesdump [-C DIR] PATTERN...)")
		}
		if len(patterns) == 1 && patterns[0] == "std" && dir == "" {
			dir = filepath.Join(runtime.GOROOT(), "src")
		}
		cmd := exec.Command("go", append(append([]string{}, listArguments...), patterns...)...)
		cmd.Dir = dir
		cmd.Stderr = os.Stderr
		data, err = cmd.Output()
	}
	if err != nil {
		return nil, err
	}
	var packages []*listedPackage
	dec := json.NewDecoder(bytes.NewReader(data))
	for {
		lp := &listedPackage{}
		if err := dec.Decode(lp); err == io.EOF {
			break
		} else if err != nil {
			return nil, fmt.Errorf("reading the listing: %v", err)
		}
		packages = append(packages, lp)
	}
	return packages, nil
}

// runBench parses and checks every listed package (matched ones with bodies)
// and prints the time spent, split into parsing and checking.
func runBench(packages []*listedPackage) {
	checked := map[string]*types.Package{}
	fset := token.NewFileSet()
	var parseTime, checkTime time.Duration
	wallStart := time.Now()
	files, matched, depFiles, depDecls := 0, 0, 0, 0
	for _, lp := range packages {
		if !lp.DepOnly {
			matched++
		}
		if lp.ImportPath == "unsafe" {
			checked["unsafe"] = types.Unsafe
			continue
		}
		start := cpuTime()
		var parsed []*ast.File
		for _, name := range lp.sourceFiles() {
			path := name
			if !filepath.IsAbs(path) {
				path = filepath.Join(lp.Dir, name)
			}
			if src, err := os.ReadFile(path); err == nil {
				if f, _ := parser.ParseFile(fset, path, src, parser.SkipObjectResolution); f != nil {
					parsed = append(parsed, f)
				}
			}
		}
		files += len(parsed)
		parsedAt := cpuTime()
		parseTime += parsedAt - start
		conf := types.Config{
			Importer:         importerFor(lp, checked, nil),
			IgnoreFuncBodies: lp.DepOnly,
			Sizes:            types.SizesFor("gc", runtime.GOARCH),
			Error:            func(error) {},
		}
		if lp.Module != nil && lp.Module.GoVersion != "" {
			conf.GoVersion = "go" + lp.Module.GoVersion
		}
		var info *types.Info
		if !lp.DepOnly {
			info = newInfo()
		}
		pkg, _ := conf.Check(lp.ImportPath, fset, parsed, info)
		checkTime += cpuTime() - parsedAt
		checked[lp.ImportPath] = pkg
		if lp.DepOnly {
			depFiles += len(parsed)
			depDecls += packageDeclarations(pkg)
		}
	}
	fmt.Printf("go/types: packages=%d matched=%d files=%d parse_seconds=%.3f check_seconds=%.3f seconds=%.3f "+
		"wall=%.3f dependency_files=%d dependency_declarations=%d\n",
		len(packages), matched, files, parseTime.Seconds(), checkTime.Seconds(), (parseTime + checkTime).Seconds(),
		time.Since(wallStart).Seconds(), depFiles, depDecls)
}

// packageDeclarations counts a package's package-level objects and the
// methods declared on its types.
func packageDeclarations(pkg *types.Package) int {
	n := pkg.Scope().Len()
	for _, name := range pkg.Scope().Names() {
		if tn, ok := pkg.Scope().Lookup(name).(*types.TypeName); ok && !tn.IsAlias() {
			if named, ok := tn.Type().(*types.Named); ok {
				n += named.NumMethods()
			}
		}
	}
	return n
}

// cpuTime is the process's CPU time (garbage collection included), so that
// other load on a shared machine does not skew the comparison.
func cpuTime() time.Duration {
	var usage syscall.Rusage
	if err := syscall.Getrusage(syscall.RUSAGE_SELF, &usage); err != nil {
		return 0
	}
	return time.Duration(usage.Utime.Nano() + usage.Stime.Nano())
}

// bufferedOut collects one package's dump so that a package is printed whole.
type bufferedOut struct {
	w   io.Writer
	buf strings.Builder
}

func (o *bufferedOut) printf(format string, args ...any) { fmt.Fprintf(&o.buf, format, args...) }

func (o *bufferedOut) flush() {
	io.WriteString(o.w, o.buf.String())
	o.buf.Reset()
}
