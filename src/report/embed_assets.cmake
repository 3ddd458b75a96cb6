# Writes OUTPUT, a C++ file defining kReportCss and kReportJs from CSS and JS.
# Run as: cmake -DCSS=... -DJS=... -DOUTPUT=... -P embed_assets.cmake
file(READ ${CSS} css)
file(READ ${JS} js)
foreach(text css js)
  string(FIND "${${text}}" ")asset\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${text} holds the raw string delimiter )asset\"")
  endif()
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from src/report/assets by embed_assets.cmake.\n#include \"report/report_assets.h\"\n\nnamespace report {\n\nconst std::string_view kReportCss = R\"asset(${css})asset\";\n\nconst std::string_view kReportJs = R\"asset(${js})asset\";\n\n}  // namespace report\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
