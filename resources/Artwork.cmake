# The artwork that the generators in tools/ draw: the built-in pictures go into
# the bundle, and every hosted package becomes a zip archive in the folder that
# the package server serves at "/kxpackages/<archive>.zip".

set(KADRIX_PACKAGES_DIR "${CMAKE_BINARY_DIR}/packages/kxpackages")
set(KADRIX_PACKAGES_DIR "${KADRIX_PACKAGES_DIR}" PARENT_SCOPE)

# The generators read the catalogues and the font map as the program does. The
# font map is read from the bundle's sources, so that editing another resource
# never redraws the artwork; every other place of the program is moved into the
# build tree, away from the builder's home.
set(KADRIX_ARTWORK_PLACES "${CMAKE_CURRENT_BINARY_DIR}/artwork-places")
kadrix_tool_command(KADRIX_ARTWORK_RUN
  KADRIX_BUNDLE=${CMAKE_CURRENT_SOURCE_DIR}/bundle
  KADRIX_CONFIG_DIR=${KADRIX_ARTWORK_PLACES}/config
  KADRIX_DATA_DIR=${KADRIX_ARTWORK_PLACES}/data
  KADRIX_DOCUMENTS_DIR=${KADRIX_ARTWORK_PLACES}/documents
  KADRIX_CACHE_DIR=${KADRIX_ARTWORK_PLACES}/cache
  QT_QPA_PLATFORM=offscreen)
set(KADRIX_ARTWORK_INPUTS ${CMAKE_CURRENT_SOURCE_DIR}/bundle/FontMap.plist)

set(KADRIX_BUNDLE_ARTWORK)
foreach(tool kadrix_sticker_art kadrix_background_art kadrix_overlay_art kadrix_interface_art kadrix_camera_art)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${tool}.stamp")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${KADRIX_ARTWORK_RUN} $<TARGET_FILE:${tool}> bundle ${KADRIX_BUNDLE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${tool} ${KADRIX_ARTWORK_INPUTS}
    COMMENT "Drawing the built-in artwork of ${tool}" VERBATIM)
  list(APPEND KADRIX_BUNDLE_ARTWORK ${stamp})
endforeach()

# Hosted packages by identifier; each archive is named as the download list asks for it.
set(KADRIX_HOSTED_STICKERS Sparkle Words Faces Summer Party Hipster Badges Bubbles LoveNotes Weather)
set(KADRIX_HOSTED_BACKGROUNDS Christmas Camo Cosmo BW PolkaDot BW2 Animal GalaxyTribal Chevron WoodChevron
  GlitterChevron BW3 Gold Glitter Line Tribal Geometric Pink)
set(KADRIX_HOSTED_OVERLAYS Flare GlitterOverlay LightLeaks Retro Vintage Haze Leaks Texture)

set(KADRIX_PACKAGE_ARCHIVES)
function(kadrix_package_archives tool suffix)
  foreach(identifier ${ARGN})
    set(archive "${KADRIX_PACKAGES_DIR}/${identifier}${suffix}.zip")
    add_custom_command(OUTPUT ${archive}
      COMMAND ${KADRIX_ARTWORK_RUN} $<TARGET_FILE:${tool}> archive ${identifier} ${archive}
      DEPENDS ${tool} ${KADRIX_ARTWORK_INPUTS}
      COMMENT "Drawing the package archive ${identifier}${suffix}.zip" VERBATIM)
    list(APPEND KADRIX_PACKAGE_ARCHIVES ${archive})
  endforeach()
  set(KADRIX_PACKAGE_ARCHIVES ${KADRIX_PACKAGE_ARCHIVES} PARENT_SCOPE)
endfunction()
kadrix_package_archives(kadrix_sticker_art _Stickers ${KADRIX_HOSTED_STICKERS})
kadrix_package_archives(kadrix_background_art _Borders ${KADRIX_HOSTED_BACKGROUNDS})
kadrix_package_archives(kadrix_overlay_art _Overlay ${KADRIX_HOSTED_OVERLAYS})

add_custom_target(kadrix_packages ALL DEPENDS ${KADRIX_PACKAGE_ARCHIVES})

# A look at all of it: tools/contactsheet renders every picture into sheets.
set(KADRIX_CONTACT_SHEETS "${CMAKE_BINARY_DIR}/contact-sheets")
add_custom_target(kadrix_contact_sheets
  COMMAND ${KADRIX_ARTWORK_RUN} $<TARGET_FILE:kadrix_contact_sheet> ${KADRIX_BUNDLE_DIR} ${KADRIX_PACKAGES_DIR}
          ${KADRIX_CONTACT_SHEETS}
  DEPENDS kadrix_bundle kadrix_packages kadrix_contact_sheet
  COMMENT "Rendering the contact sheets into ${KADRIX_CONTACT_SHEETS}" VERBATIM)
