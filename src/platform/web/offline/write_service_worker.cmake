# Writes the page's service worker into its folder: service_worker.js.in with the names of the
# files it keeps and a version drawn from their contents (and the worker's own), so that a
# browser that holds an older build sees a new worker and fetches the new files.
#
#   cmake -DSITE=<the page's folder> -DFILES=<name>,<name>,... -DTEMPLATE=<service_worker.js.in>
#         -P write_service_worker.cmake
string(REPLACE "," ";" names "${FILES}")
file(SHA256 ${TEMPLATE} template_digest)
set(contents "service_worker.js.in ${template_digest}\n")
set(quoted_names)
foreach(name ${names})
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND contents "${name} ${digest}\n")
  list(APPEND quoted_names "\"${name}\"")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 OFFLINE_VERSION)
string(JOIN ", " OFFLINE_FILES ${quoted_names})
file(READ ${TEMPLATE} worker)
string(CONFIGURE "${worker}" worker @ONLY)
file(WRITE ${SITE}/service_worker.js "${worker}")
