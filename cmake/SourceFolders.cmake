# Source folders from the lowest layer up. src/ and tests/ walk this list; a
# folder joins the build when it has a CMakeLists.txt.
set(VT_SOURCE_FOLDERS
  platform
  framework
  framework/localization
  framework/gui
  model/vocabulary
  model/outlines
  model/variations
  model/outlines/layers
  layout
  document
  layout/shaping
  sfnt
  sfnt/cff
  sfnt/woff
  sfnt/fonts
  featurecode
  automation
  formats
  gui/shell
  gui/overview
  gui/glyphedit
  gui/otdesigner
  gui/panels
  app
)
