# What `cmake --install` (and `make install`, `make deb`) puts where: the
# programs and the data update script in bin/, the shipped data in
# share/qziota (found by the programs beside their bin/ folder, so the tree
# can move), the manual pages in share/man/man1.
include(GNUInstallDirs)

set(QZ_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/qziota")
set(QZ_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/qziota")

install(TARGETS qziota qzicheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS tools/qziota-update-data DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  data/IOTA.REF data/DXCC.CTY data/MASTER.DTA data/QZHELP.TXT
  data/IOTA.MSG data/IOTAEND.MSG
  data/TS2000.QZ data/TS590.QZ data/FT890.QZ data/IC7300.QZ data/HAMLIB.QZ
  DESTINATION ${QZ_SHARE_DIR})
install(DIRECTORY data/demo DESTINATION ${QZ_SHARE_DIR})
install(FILES tools/convert_iota.py tools/convert_cty.py tools/convert_scp.py
  DESTINATION ${QZ_SHARE_DIR}/tools)

# Manual pages and the package's changelog carry the version and are
# compressed as Debian keeps them (gzip -n: the same bytes every build).
find_program(QZ_GZIP gzip REQUIRED)
set(QZ_MAN_PAGES qziota qzicheck qziota-update-data)
set(QZ_GZIPPED "")
foreach(page ${QZ_MAN_PAGES})
  configure_file(man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  list(APPEND QZ_GZIPPED ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND ${QZ_GZIP} -9nc ${CMAKE_BINARY_DIR}/man/${page}.1 > ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1 VERBATIM)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${QZ_GZIP} -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(qz_install_files ALL DEPENDS ${QZ_GZIPPED} ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${QZ_DOC_DIR})
install(FILES README.md DESTINATION ${QZ_DOC_DIR})
install(FILES data/README.md DESTINATION ${QZ_DOC_DIR} RENAME README.data.md)

# The Debian package: `make deb` (cpack -G DEB in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qziota)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time contest logger for the IOTA contest")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "qziota is a full-screen logger for the IOTA (Islands On The Air) contest,
run in a terminal: callsign entry with dupe, multiplier and points checks,
score and island windows, partial-call check, CW keyer on a serial line,
rig control on a serial line or through Hamlib's radio server, skeds, QSO
rate, backups, a printer audit and a log shared between stations through
a NATS server. qzicheck writes the entry after the
contest: the Cabrillo and fixed-column entry files, dupe sheets,
multiplier summary, summary sheet, print file and ADIF export.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The qziota developers <qziota@users.noreply.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, libhamlib-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cqrlog-data, hamradio-files, cwdaemon, nats-server")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
