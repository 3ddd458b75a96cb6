// moduleFileGuess: the Go files that `go list ./...` will most likely name
// for a module, found without the toolchain, so that they can be read and
// parsed while the listing still runs. It is a guess and only a guess: the
// listing stays the authority, a file it names that was not guessed is read
// then, and a guessed file it does not name is dropped.
//
// The walk follows the toolchain's rules for ./... in module mode: it skips
// directories named testdata or vendor, directories whose name starts with
// '.' or '_', directories that hold a go.mod of their own (nested modules)
// and symbolic links to directories. It keeps non-test .go files whose name
// does not start with '.' or '_' and whose name suffix (_GOOS, _GOARCH,
// _GOOS_GOARCH) fits the target. Once a file is read, buildLineAllows tells
// whether its //go:build line rules the target out (tags other than the
// platform's are guessed: go1.N, gc, cgo and unix as they usually hold,
// anything else false).
//
// Owns: nothing beyond the call. Calls: POSIX directory reading and stat.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace golang::load {

// moduleFileGuess returns the guessed files' full names (moduleDir joined
// with the path below it), directories in lexical order, each directory's
// files in lexical order, as go list orders a package's files. testFiles,
// when given, receives the _test.go files of the same directories, in the
// same order (a directory of tests alone is still a package to go list).
// When the module has more than maxDirectories directories to walk, the
// walk stops there and the guess is empty.
std::vector<std::string> moduleFileGuess(const std::string& moduleDir, std::string_view goos,
                                         std::string_view goarch, std::vector<std::string>* testFiles = nullptr,
                                         std::size_t maxDirectories = SIZE_MAX);

// packageFileGuess returns the guessed files of the one package in dir
// (not its subdirectories), in lexical order.
std::vector<std::string> packageFileGuess(const std::string& dir, std::string_view goos, std::string_view goarch);

// fileMatchesTarget tells whether a file name's _GOOS/_GOARCH suffix allows
// the target (go/build's rule; "android" also takes linux files, "illumos"
// solaris files, "ios" darwin files).
bool fileMatchesTarget(std::string_view fileName, std::string_view goos, std::string_view goarch);

// buildLineAllows evaluates a file's leading //go:build line for the target;
// true when the content has no such line. With tags (the toolchain's own
// list of the tags that hold besides the platform's: see go_list.h's
// buildContext) every other tag is false; without, they are guessed.
bool buildLineAllows(std::string_view content, std::string_view goos, std::string_view goarch,
                     const std::vector<std::string>* tags = nullptr);

}  // namespace golang::load
