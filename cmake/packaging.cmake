# The Debian package: `cpack -G DEB` in a build directory (scripts/package.sh wraps it with a
# stripped Release build and the checks). Everything `install()` puts under the prefix goes in;
# the dependencies are computed from the binary by dpkg-shlibdeps.

set(ORVELLE_PACKAGE_MAINTAINER "Orvelle maintainers <maintainers@orvelle.app>")

# ---- what only the package needs: manual page, copyright and Debian changelog ----
find_program(GZIP_PROGRAM gzip REQUIRED)
set(ORVELLE_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
configure_file(data/orvelle.1 ${ORVELLE_PACKAGE_DIR}/orvelle.1 @ONLY)
string(TIMESTAMP ORVELLE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORVELLE_PACKAGE_MAINTAINER})
configure_file(data/debian/changelog.in ${ORVELLE_PACKAGE_DIR}/changelog @ONLY)
configure_file(CHANGELOG.md ${ORVELLE_PACKAGE_DIR}/CHANGELOG.md COPYONLY)

# Debian wants these compressed with gzip -9n (no name or time stamp inside).
set(ORVELLE_PACKAGE_GZ)
foreach(name orvelle.1 changelog CHANGELOG.md)
  add_custom_command(
    OUTPUT ${ORVELLE_PACKAGE_DIR}/${name}.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${ORVELLE_PACKAGE_DIR}/${name}
    DEPENDS ${ORVELLE_PACKAGE_DIR}/${name}
    VERBATIM)
  list(APPEND ORVELLE_PACKAGE_GZ ${ORVELLE_PACKAGE_DIR}/${name}.gz)
endforeach()
add_custom_target(orvelle_package_docs ALL DEPENDS ${ORVELLE_PACKAGE_GZ})

install(FILES ${ORVELLE_PACKAGE_DIR}/orvelle.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(ORVELLE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orvelle)
install(FILES data/debian/copyright DESTINATION ${ORVELLE_DOC_DIR})
install(FILES ${ORVELLE_PACKAGE_DIR}/CHANGELOG.md.gz ${ORVELLE_PACKAGE_DIR}/changelog.gz
        DESTINATION ${ORVELLE_DOC_DIR})

# ---- the package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Orvelle authors")
set(CPACK_PACKAGE_CONTACT ${ORVELLE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # orvelle_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORVELLE_WEBSITE_BASE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary first as the synopsis; the description is the extended text.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small and fast Markdown viewer")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvelle shows Markdown documents rendered: tables, task lists, footnotes,
highlighted code and TeX math. Local images are shown, remote ones are blocked.
A document can be saved as plain text, as a Word document or as PDF, from the
window or from the command line (orvelle --export). Apart from an optional
update check, nothing leaves the computer.")
include(CPack)
