# Writes the page's service worker into SITE_DIR from TEMPLATE: the files it keeps (SITE_FILES,
# relative to SITE_DIR, parted by commas) with the digest of each, which the worker checks a new
# build's files against, and a version made from them, so that every build whose files differ
# gets a store of its own.
#   cmake -DSITE_DIR=... -DTEMPLATE=... -DSITE_FILES=index.html,... -P site_version.cmake
string(REPLACE "," ";" SITE_FILES "${SITE_FILES}")
set(digests "")
set(SITE_DIGESTS "")
foreach(file IN LISTS SITE_FILES)
    if(NOT EXISTS "${SITE_DIR}/${file}")
        message(FATAL_ERROR "kolumbra: the page's ${SITE_DIR}/${file} is missing: build the page again")
    endif()
    file(SHA256 "${SITE_DIR}/${file}" digest)
    string(APPEND digests "${file} ${digest}\n")
    if(SITE_DIGESTS)
        string(APPEND SITE_DIGESTS ", ")
    endif()
    string(APPEND SITE_DIGESTS "'${file}': '${digest}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 SITE_VERSION)
configure_file("${TEMPLATE}" "${SITE_DIR}/service-worker.js" @ONLY)
