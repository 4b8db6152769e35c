# Writes the service worker with a cache name that changes whenever any of
# the files it caches changes: a digest of their digests.
#   cmake -DTEMPLATE=... -DOUTPUT=... -DFILES="a;b;c" -P cache_stamp.cmake
set(digests "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 stamp "${digests}")
string(SUBSTRING ${stamp} 0 16 MINEHUNT_CACHE_STAMP)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
