# Artist, title and album from audio tags, on files tagged at test time by GStreamer and TagLib.
add_executable(audio_tag_reader_tests
  ${CMAKE_CURRENT_LIST_DIR}/audio_tag_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.h
)
target_link_libraries(audio_tag_reader_tests PRIVATE versetta_audio PkgConfig::TAGLIB
                                                     PkgConfig::GST GTest::gtest_main)
versetta_add_test(audio_tag_reader_tests)
