# Artist, title and album from audio tags, on files tagged at test time by GStreamer and TagLib.
add_executable(audio_tag_reader_tests
  ${CMAKE_CURRENT_LIST_DIR}/audio_tag_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.h
)
target_link_libraries(audio_tag_reader_tests PRIVATE versetta_audio PkgConfig::TAGLIB
                                                     PkgConfig::GST GTest::gtest_main)
versetta_add_test(audio_tag_reader_tests)

# Lyrics written into audio files through a copy and the probe, read back by TagLib and by
# mutagen; the sound decoded by GStreamer before and after.
add_executable(audio_lyrics_writer_tests
  ${CMAKE_CURRENT_LIST_DIR}/audio_lyrics_writer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hostile_media.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hostile_media.h
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.h
)
target_link_libraries(audio_lyrics_writer_tests PRIVATE versetta_qt_test_main PkgConfig::GST)
# mutagen is a Debian package of the system's Python, whatever python3 the shell finds first.
target_compile_definitions(audio_lyrics_writer_tests PRIVATE
  VERSETTA_PROBE_PROGRAM="$<TARGET_FILE:versetta-probe>"
  VERSETTA_SYSTEM_PYTHON="/usr/bin/python3"
  VERSETTA_LYRICS_TAGS_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/lyrics_tags.py")
add_dependencies(audio_lyrics_writer_tests versetta-probe)
versetta_add_test(audio_lyrics_writer_tests)
