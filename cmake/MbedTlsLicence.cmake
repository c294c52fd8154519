# Writes the licence of Mbed TLS, whose crypto library (SHA-256 and HMAC) a
# Windows or WebAssembly build links in statically, to FILE: what it is, where
# it was built from, Debian's copyright file and the Apache License 2.0.
function(quorvane_write_mbedtls_licence file where)
    file(READ /usr/share/doc/libmbedtls-dev/copyright copyright)
    file(READ /usr/share/common-licenses/Apache-2.0 apache2)
    file(WRITE ${file}
"Mbed TLS's crypto library (SHA-256 and HMAC, in ${where}), built from Debian's
mbedtls source package, is used under the Apache License 2.0.

${copyright}

${apache2}")
endfunction()
