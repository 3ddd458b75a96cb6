/*
 * Takes a DOT text through Graphviz in a fixed order: context, parse, layout, render, node
 * positions, cleanup. A step that fails sets the error and skips the later ones, while the cleanup
 * at the end frees whatever was created. For the length of a call a file-level pointer leads
 * Graphviz's messages into a local string, which is added to the error text.
 */
#include "report/graph_layout.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>
#include <graphviz/types.h>

#include <string>

extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern gvplugin_library_t gvplugin_core_LTX_library;
}

namespace report {
namespace {

// The plugins are linked in; with demand loading off Graphviz never looks
// for its plugin configuration file.
lt_symlist_t kBuiltins[] = {
    {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
    {"gvplugin_core_LTX_library", &gvplugin_core_LTX_library},
    {nullptr, nullptr},
};

// Graphviz reports through a callback; the first message is kept so that
// nothing reaches standard error.
std::string* graphvizMessages = nullptr;

// Later messages are dropped once one is held. Trailing newlines and spaces go because the text
// ends up at the end of an error line; a message of nothing else trims to empty, so the next one
// can still be kept.
int keepMessage(char* message) {
  if (graphvizMessages != nullptr && graphvizMessages->empty() && message != nullptr) {
    *graphvizMessages = message;
    while (!graphvizMessages->empty() && (graphvizMessages->back() == '\n' || graphvizMessages->back() == ' ')) {
      graphvizMessages->pop_back();
    }
  }
  return 0;
}

// inlineSvg keeps the <svg> element alone and drops the comments and the
// <title> elements Graphviz writes (the page shows its own tooltips).
std::string inlineSvg(std::string_view text) {
  std::size_t start = text.find("<svg");
  // LayoutSvg turns the empty result into an error.
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = text.find('<', i);
    if (next == std::string_view::npos) next = text.size();
    out.append(text, i, next - i);
    if (next == text.size()) break;
    std::string_view rest = text.substr(next);
    std::string_view closing;
    if (rest.starts_with("<!--")) {
      closing = "-->";
    } else if (rest.starts_with("<title>")) {
      closing = "</title>";
    }
    // An ordinary tag: its opening bracket is copied here and the rest in the next round. Stepping
    // past the bracket keeps the search from finding the same place again.
    if (closing.empty()) {
      out.push_back('<');
      i = next + 1;
      continue;
    }
    std::size_t end = rest.find(closing);
    // Continues after the closing mark; if that is missing, the rest of the text is dropped. The
    // newlines that follow go too, so a removed element leaves no blank line.
    i = end == std::string_view::npos ? text.size() : next + end + closing.size();
    while (i < text.size() && text[i] == '\n') ++i;
  }
  return out;
}

}  // namespace

SvgResult LayoutSvg(std::string_view dot) {
  SvgResult result;
  std::string messages;
  // The callback takes no context argument, so it reaches the local string through this pointer.
  // It is cleared before the string goes out of scope.
  graphvizMessages = &messages;
  agseterr(AGMAX);  // keep warnings out; errors still reach the callback
  agusererrf previous = agseterrf(keepMessage);

  // agmemread expects a terminated C string, which a string_view does not promise.
  std::string source(dot);
  GVC_t* context = gvContextPlugins(kBuiltins, 0);
  Agraph_t* graph = context == nullptr ? nullptr : agmemread(source.c_str());
  if (graph == nullptr) {
    result.error = "graphviz could not read the graph" + (messages.empty() ? "" : ": " + messages);
  } else if (gvLayout(context, graph, "dot") != 0) {
    result.error = "graphviz could not lay out the graph" + (messages.empty() ? "" : ": " + messages);
  } else {
    char* data = nullptr;
    unsigned int length = 0;
    if (gvRenderData(context, graph, "svg", &data, &length) != 0 || data == nullptr) {
      result.error = "graphviz could not render the graph" + (messages.empty() ? "" : ": " + messages);
    } else {
      // inlineSvg builds its own copy, so the buffer can be freed below.
      result.svg = inlineSvg(std::string_view(data, length));
      if (result.svg.empty()) result.error = "graphviz wrote no <svg> element";
      for (Agnode_t* node = agfstnode(graph); node != nullptr; node = agnxtnode(graph, node)) {
        constexpr double kPointsPerInch = 72;
        // Graphviz's y axis points up and the SVG's points down, hence the sign. Sizes are in
        // inches: a height of 0.32 becomes 23.04 points. The values are read here because
        // gvFreeLayout discards them.
        result.nodes.push_back({agnameof(node), ND_coord(node).x, -ND_coord(node).y,
                                ND_width(node) * kPointsPerInch, ND_height(node) * kPointsPerInch});
      }
    }
    if (data != nullptr) gvFreeRenderData(data);
    gvFreeLayout(context, graph);
  }
  // The graph is closed after its layout is freed and before its context goes.
  if (graph != nullptr) agclose(graph);
  if (context != nullptr) gvFreeContext(context);
  agseterrf(previous);
  graphvizMessages = nullptr;
  return result;
}

}  // namespace report
