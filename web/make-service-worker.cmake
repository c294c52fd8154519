# Writes the service worker from its template: the list of the site's files
# to keep, and a version named after their contents, so that any change to
# the site gives a new cache.
#
#   cmake -DSITE=dir -DTEMPLATE=sw.js.in -DOUTPUT=sw.js -DFILES=a,b -P make-service-worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(quoted "'./'")
foreach(file ${FILES})
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${file} ${hash}\n")
    string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${quoted})
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
