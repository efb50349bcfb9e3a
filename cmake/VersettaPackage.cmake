# The Debian package, built by `make package` (CPack's `package` target) from what the install
# rules of every folder put in place: the programs, the desktop entry, the metainfo, the MIME
# types, the icon, the manual page, Readme.txt and any translations.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME versetta)
# All four parts of the project's version; CPack would keep only three.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Versetta developers")
set(CPACK_PACKAGE_CONTACT "The Versetta developers <versetta@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for putting time tags into song lyrics")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://versetta.example.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the .deb: no source package and no tarball beside it.
set(CPACK_SOURCE_GENERATOR "")

# CPack puts the summary in front as the first line and indents the rest; an empty line
# separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Versetta puts time tags into song lyrics while the song plays. Load the
lyrics, open the song, start playback and press F1 each time a line begins,
or, in precise mode, each time a character or word is sung. Every press
writes the playback position as a tag such as [01:23.45] into the text.

The result is saved as a per-line lyrics file (.lrc) or a precise karaoke
file (.kok). Lyrics files may be GBK, UTF-8 or UTF-16, and each is saved
back in its own encoding. The interface is in Simplified Chinese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what they load at run time does
# not show there. The icons are SVG, drawn by the plugins of libqt6svg6 that the program never
# links; playbin is in -base and the MP3, WAV and FLAC decoders and the automatic audio output
# are in -good. The other formats of the open dialog, sound through PulseAudio or ALSA, a
# Chinese font for the interface and Qt's own dialogs in Chinese are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-pulseaudio | gstreamer1.0-alsa, fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
# Control files with the modes dpkg and lintian expect, whatever the umask (the folders get
# theirs from CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS at the top).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
