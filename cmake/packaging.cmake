# The Debian package made by scripts/package.sh: CPack's DEB generator over the install rules
# (cmake/install.cmake), plus the documents Debian asks of every package. The package ships
# the window, so a build without it makes none.
if(NOT PAGIMAR_BUILD_UI)
  return()
endif()

# A placeholder project address: a distributor sets their own here.
set(PAGIMAR_MAINTAINER "Pagimar <pagimar@example.org>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

# Every release needs its own changelog entry on top; a forgotten one stops the configure
# instead of shipping a changelog that names an older version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^pagimar \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.Debian.in has no entry for ${PROJECT_VERSION} on top")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A version without a Debian revision makes a native package, whose changelog lintian looks
# for as changelog.gz; changelog.Debian.gz is the usual name of a Debian changelog.
pagimar_install_gzipped(${PROJECT_BINARY_DIR}/packaging/changelog.Debian ${CMAKE_INSTALL_DOCDIR}
                        changelog.gz)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagimar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PAGIMAR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PAGIMAR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "blog look designer and template maker")
# Debian shows the summary line in English; the long description says it in both languages.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pagimar designs the look of a blog and writes a ready-made template for five
blog services: Blig, Blogger, Theblog, Uol and Weblogger. Pick a layout
picture (JPEG, PNG, GIF or WebP), colours, fonts, block sizes and positions; Pagimar
stamps the titles into a copy of the picture, writes an HTML preview shown
under a pixel ruler and, on saving, writes the service's template.
pagimar-cli does the same from the command line.

O Pagimar desenha o visual de um blog e gera um template pronto para cinco
serviços de blog: Blig, Blogger, Theblog, Uol e Weblogger. Escolha uma imagem
de layout (JPEG, PNG, GIF ou WebP), cores, fontes, tamanhos e posições dos blocos; o
Pagimar grava os títulos numa cópia da imagem, gera uma prévia em HTML sob
uma régua de pixels e, ao salvar, gera o template do serviço. O pagimar-cli
faz o mesmo pela linha de comando.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.pagimar.example/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Libraries come from the programs themselves (dpkg-shlibdeps); the face that stands in for
# Arial, the fallback face, the colour emoji face of the stamped titles, Qt's own translations
# and Qt's WebP reader (the open dialog's thumbnail of a WebP picture) are only opened at run
# time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, fonts-noto-color-emoji, fonts-droid-fallback, qt6-translations-l10n, qt6-image-formats-plugins")
# Installed with DESTDIR under the build's own prefix (/usr for the package), so that rules
# that write the prefix into a file at install time, as the desktop entry's does, see /usr
# and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
