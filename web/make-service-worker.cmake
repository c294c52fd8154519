# Writes the service worker from its template: the site's files to keep, each
# with the SHA-256 of its contents (the page itself, "./", is index.html), and
# a version named after them all, so that any change to the site gives a new
# cache.
#
#   cmake -DSITE=dir -DTEMPLATE=sw.js.in -DOUTPUT=sw.js -DFILES=a,b -P make-service-worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
file(SHA256 ${SITE}/index.html page_hash)
set(hashes "")
set(entries "    './': '${page_hash}',\n")
foreach(file ${FILES})
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${file} ${hash}\n")
    string(APPEND entries "    '${file}': '${hash}',\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES "${entries}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
