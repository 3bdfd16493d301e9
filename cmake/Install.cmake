# `cmake --install`: the program in bin, its data in share/veltrane, where the
# installed program looks for it (TSystemUtils::InstalledDataFolder, the
# folder "../share/veltrane" beside the program's own), and what the desktop
# needs to offer it: the desktop entry with its "New project" action, the
# icon and the project files' type. Paths stay "bin" and "share" whatever
# GNUInstallDirs would say, since the program finds its data by that layout.
#
# A build with shared libraries (the test builds) installs them privately in
# lib/veltrane, found through the program's run path, so its installed
# program runs like the static one.

set(VT_INSTALL_DATA share/veltrane)

install(TARGETS veltrane RUNTIME DESTINATION bin)

# The same data the build copies beside the program.
list(TRANSFORM VT_PROGRAM_DATA_FOLDERS PREPEND ${PROJECT_SOURCE_DIR}/data/ OUTPUT_VARIABLE vt_data_folders)
list(TRANSFORM VT_PROGRAM_DATA_FILES PREPEND ${PROJECT_SOURCE_DIR}/data/ OUTPUT_VARIABLE vt_data_files)
install(DIRECTORY ${vt_data_folders} DESTINATION ${VT_INSTALL_DATA})
install(FILES ${vt_data_files} DESTINATION ${VT_INSTALL_DATA})

install(FILES ${PROJECT_SOURCE_DIR}/data/veltrane.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/veltrane.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/veltrane-mime.xml DESTINATION share/mime/packages RENAME veltrane.xml)

if(VT_SHARED_LIBRARIES)
  get_property(vt_libraries GLOBAL PROPERTY VT_LIBRARIES)
  set_target_properties(veltrane PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/veltrane")
  set_target_properties(${vt_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${vt_libraries} LIBRARY DESTINATION lib/veltrane)
endif()
