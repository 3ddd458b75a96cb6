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
	matched := 0
	checked := map[string]*types.Package{}
	fset := token.NewFileSet()
	for _, lp := range packages {
		if lp.DepOnly {
			checked[lp.ImportPath], _, _ = checkPackage(fset, lp, checked, false)
			continue
		}
		index := matched
		matched++
		inWindow := index >= *from && (*count < 0 || index < *from+*count)
		pkg, files, errs := checkPackage(fset, lp, checked, inWindow)
		checked[lp.ImportPath] = pkg
		if inWindow {
			dumpPackage(out, fset, lp, pkg, files, errs)
			out.flush()
		}
	}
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
	full bool) (*types.Package, *checkedFiles, int) {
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
		Importer:         importerFor(lp, checked),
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
// checked earlier in the listing (dependencies come first).
func importerFor(lp *listedPackage, checked map[string]*types.Package) types.Importer {
	return importerFunc(func(path string) (*types.Package, error) {
		if path == "unsafe" {
			return types.Unsafe, nil
		}
		if mapped, ok := lp.ImportMap[path]; ok {
			path = mapped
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
			Importer:         importerFor(lp, checked),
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
