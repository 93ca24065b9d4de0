# Installation (make install; DESTDIR honoured) and the Debian package (make package, CPack DEB).
# The same rules feed both, so the package holds exactly what make install puts in place.
include(GNUInstallDirs)

set(HX_APPSTREAM_ID "org.hxtoday.hxtoday")
set(HX_RELEASE_DATE "2026-12-20")
set(HX_RELEASE_STAMP "Sun, 20 Dec 2026 12:00:00 +0900")
set(HX_PACKAGE_MAINTAINER "HXToday developers <hxtoday@example.org>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
# Run-time packages of the Debian package: the libraries the executables link and what the
# program loads or shows at run time (Qt's Japanese texts among them). One list: a new run-time
# need goes here.
# The versions are those of the newest symbols the executables use on Debian 12.
set(HX_PACKAGE_DEPENDS
    "libc6 (>= 2.34)"
    "libstdc++6 (>= 11)"
    "libgcc-s1 (>= 3.0)"
    "libqt6widgets6 (>= 6.4)"
    "libqt6printsupport6 (>= 6.4)"
    libsqlite3-0
    libzip4
    libpugixml1v5
    libmdb3
    fonts-ipafont-gothic
    qt6-translations-l10n)

set(data_dir ${CMAKE_SOURCE_DIR}/data)
set(generated_data ${CMAKE_BINARY_DIR}/generated/data)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/hxtoday)

install(TARGETS HXToday hxtoday hx-demo-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual: ヘルプ → 使い方 and キー一覧 read the README from share/hxtoday/ beside the program's
# bin/ folder. The build tree holds the same copy (build/share/hxtoday/), so a program run from the
# build finds it too.
configure_file(${CMAKE_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/share/hxtoday/README.md COPYONLY)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/hxtoday)

install(FILES ${data_dir}/hxtoday.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data_dir}/icons/hxtoday.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${data_dir}/icons/hxtoday-48.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps
        RENAME hxtoday.png)

configure_file(${data_dir}/hxtoday.metainfo.xml.in ${generated_data}/${HX_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${generated_data}/${HX_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog are installed compressed (gzip -9n: no name or time stamp, so
# the same sources give the same bytes), as Debian wants them.
function(hx_gzipped_file source name out)
  configure_file(${source} ${generated_data}/${name} @ONLY)
  add_custom_command(OUTPUT ${generated_data}/${name}.gz
                     COMMAND gzip -9nc ${generated_data}/${name} > ${generated_data}/${name}.gz
                     DEPENDS ${generated_data}/${name} VERBATIM)
  set(${out} ${generated_data}/${name}.gz PARENT_SCOPE)
endfunction()
hx_gzipped_file(${data_dir}/man/hxtoday.1 hxtoday.1 man_hxtoday)
hx_gzipped_file(${data_dir}/man/hx-demo-db.1 hx-demo-db.1 man_demo)
hx_gzipped_file(${data_dir}/changelog.in changelog changelog_gz)
# The window program's page is the command-line tool's: a link, as man finds HXToday(1).
file(CREATE_LINK hxtoday.1.gz ${generated_data}/HXToday.1.gz SYMBOLIC)
add_custom_target(hx_data_files ALL DEPENDS ${man_hxtoday} ${man_demo} ${changelog_gz})

install(FILES ${man_hxtoday} ${man_demo} ${generated_data}/HXToday.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${data_dir}/copyright ${changelog_gz} DESTINATION ${docdir})

# ---- The Debian package ------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hxtoday)
set(CPACK_PACKAGE_VENDOR "HXToday developers")
set(CPACK_PACKAGE_CONTACT "${HX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of one meeting day of horse-racing data")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "HX 今日の分析 (HXToday) shows one meeting day of the family database\n"
       "HX.mdb in fifteen tabs: the race list, noteworthy horses, today's\n"
       "favourites with filters, statistics per jockey, trainer, sire, dam,\n"
       "owner and breeder, BB marks, payouts, winners, furlong times and corner\n"
       "positions. Horses and races can be annotated; a table can be copied or\n"
       "written to a day workbook. The command-line tool hxtoday prints,\n"
       "exports and imports for scripts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HX_PACKAGE_MAINTAINER}")
list(JOIN HX_PACKAGE_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
