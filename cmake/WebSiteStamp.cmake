# Copies the site's pages (src/web/site) into the built site and writes its
# service worker with the build's stamp: a digest of every file the worker
# keeps, so any change to the game or the page names a new cache.
#   cmake -DPAGES=<src/web/site> -DSITE=<build/web/site> -P WebSiteStamp.cmake
file(GLOB pages RELATIVE ${PAGES} ${PAGES}/*)
foreach(name IN LISTS pages)
  if(NOT name STREQUAL "sw.js")
    file(COPY_FILE ${PAGES}/${name} ${SITE}/${name} ONLY_IF_DIFFERENT)
  endif()
endforeach()

# The files the worker keeps: its list, between "const FILES = [" and "];".
file(READ ${PAGES}/sw.js worker)
string(REGEX MATCH "const FILES = \\[([^]]*)\\]" list "${worker}")
string(REGEX MATCHALL "\"[^\"]+\"" kept "${CMAKE_MATCH_1}")
set(digests "")
foreach(quoted IN LISTS kept)
  string(REPLACE "\"" "" name "${quoted}")
  if(name STREQUAL "./")
    continue()
  endif()
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "The service worker keeps \"${name}\", which the site does not have")
  endif()
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${digest} ${name}\n")
endforeach()
string(SHA256 stamp "${digests}")
string(SUBSTRING "${stamp}" 0 16 stamp)
string(REPLACE "@BUILD@" "${stamp}" worker "${worker}")
file(WRITE ${SITE}/sw.js.new "${worker}")
file(COPY_FILE ${SITE}/sw.js.new ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw.js.new)
file(WRITE ${SITE}/build.txt "${stamp}\n")
