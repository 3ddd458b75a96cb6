// The go command's own settings, resolved as the toolchain resolves them but
// without running `go env`: a variable set (non-empty) in the environment,
// else the user's Go environment file written by `go env -w` ($GOENV, or
// go/env under the user configuration directory; GOENV=off disables it), else
// the defaults in $GOROOT/go.env. The listing does not report the target
// platform, and an extra child process would delay the load, so the target
// the toolchain listed for is worked out here.
//
// Owns: nothing beyond the call. Calls: read_file, child_process
// (environmentValue), POSIX realpath and stat.
#pragma once

#include <string>

namespace golang::load {

// TargetPlatform is GOOS and GOARCH as the go command sees them; a field is
// empty when no setting names it and the toolchain uses its built-in default
// (the platform it was built for).
struct TargetPlatform {
  std::string goos, goarch;
  std::string goroot;  // the installation the go command uses; empty when not found
  // The module cache (GOMODCACHE, else the first GOPATH entry's pkg/mod, else
  // $HOME/go/pkg/mod); empty when none is known.
  std::string gomodcache;
};

// hostPlatform is the platform this program was built for: the target a go
// command built for the same machine lists for when nothing is set.
TargetPlatform hostPlatform();

// targetPlatform resolves the target of a go command started with the
// environment-style array environment, in workingDir (this process's own when
// empty; a relative $GOENV is found from there), from the executable goBinary
// (whose installation locates $GOROOT when the settings do not name it).
TargetPlatform targetPlatform(char* const* environment, const std::string& workingDir, const std::string& goBinary);

}  // namespace golang::load
