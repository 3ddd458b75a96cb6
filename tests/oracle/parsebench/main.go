// Command parsebench is go/parser's half of scripts/bench-parse. It reads
// every file named on the command line (or on stdin, one per line) into
// memory, then parses them all on one thread (GOMAXPROCS=1) several times,
// keeping each round's trees alive, and prints the best round as one line:
//
//	goparser files=F bytes=B seconds=S wall=W rejected=R
//
// seconds is the process's CPU time (garbage collection included), so other
// load on a shared machine does not skew the comparison; wall is the elapsed
// time of the same round.
package main

import (
	"bufio"
	"flag"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"runtime"
	"syscall"
	"time"
)

func cpuTime() time.Duration {
	var usage syscall.Rusage
	if err := syscall.Getrusage(syscall.RUSAGE_SELF, &usage); err != nil {
		return 0
	}
	return time.Duration(usage.Utime.Nano() + usage.Stime.Nano())
}

func main() {
	rounds := flag.Int("rounds", 3, "parse every file this many times; the best round counts")
	flag.Parse()
	runtime.GOMAXPROCS(1)

	paths := flag.Args()
	if len(paths) == 0 {
		in := bufio.NewScanner(os.Stdin)
		in.Buffer(make([]byte, 1<<16), 1<<20)
		for in.Scan() {
			if p := in.Text(); p != "" {
				paths = append(paths, p)
			}
		}
	}
	var names []string
	var sources [][]byte
	total := 0
	for _, p := range paths {
		src, err := os.ReadFile(p)
		if err != nil {
			continue // the C++ side skips unreadable files too
		}
		names = append(names, p)
		sources = append(sources, src)
		total += len(src)
	}

	best, bestWall := time.Duration(0), time.Duration(0)
	rejected := 0
	for round := 0; round < max(*rounds, 1); round++ {
		runtime.GC()
		fset := token.NewFileSet()
		trees := make([]*ast.File, 0, len(sources))
		rejected = 0
		start, cpuStart := time.Now(), cpuTime()
		for i, src := range sources {
			f, err := parser.ParseFile(fset, names[i], src, parser.SkipObjectResolution)
			if err != nil {
				rejected++
			}
			trees = append(trees, f)
		}
		elapsed, wall := cpuTime()-cpuStart, time.Since(start)
		runtime.KeepAlive(trees)
		if round == 0 || elapsed < best {
			best, bestWall = elapsed, wall
		}
	}
	fmt.Printf("goparser files=%d bytes=%d seconds=%.6f wall=%.6f rejected=%d\n",
		len(sources), total, best.Seconds(), bestWall.Seconds(), rejected)
}
