# Playback: the controller and the slider against a scripted device, then the real GStreamer
# device on media files made at test time.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(playback_controller_tests
  ${CMAKE_CURRENT_LIST_DIR}/media_length_cache_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playback_controller_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_media_device.h
  ${CMAKE_CURRENT_LIST_DIR}/fake_playback_host.h
  ${CMAKE_CURRENT_LIST_DIR}/event_loop_wait.h
)
target_link_libraries(playback_controller_tests PRIVATE versetta_qt_test_main Qt6::Test)
versetta_add_test(playback_controller_tests)

add_executable(gst_playback_tests
  ${CMAKE_CURRENT_LIST_DIR}/gst_media_device_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.h
  ${CMAKE_CURRENT_LIST_DIR}/event_loop_wait.h
  ${CMAKE_CURRENT_LIST_DIR}/scoped_env.h
  ${CMAKE_CURRENT_LIST_DIR}/watched_fifo.h
)
target_link_libraries(gst_playback_tests PRIVATE versetta_qt_test_main)
target_compile_definitions(gst_playback_tests PRIVATE
                           VERSETTA_PROBE_PROGRAM="$<TARGET_FILE:versetta-probe>")
add_dependencies(gst_playback_tests versetta-probe)
# These follow the wall clock, so they run alone rather than beside a busy parallel suite.
gtest_discover_tests(gst_playback_tests
  DISCOVERY_TIMEOUT 120
  PROPERTIES ENVIRONMENT "${VERSETTA_LSAN_ENV}"
             ENVIRONMENT_MODIFICATION "${VERSETTA_PLATFORM_ENV}" TIMEOUT 300 RUN_SERIAL TRUE)

# The probe process every audio file passes first, on hostile files made at test time and with
# stand-ins for the probe that hang or crash.
add_executable(audio_file_probe_tests
  ${CMAKE_CURRENT_LIST_DIR}/audio_file_probe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_probe_report_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_analysis_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_analysis_reply_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/onset_audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/onset_audio.h
  ${CMAKE_CURRENT_LIST_DIR}/hostile_media.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hostile_media.h
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_fixtures.h
)
target_link_libraries(audio_file_probe_tests PRIVATE versetta_qt_test_main)
target_compile_definitions(audio_file_probe_tests PRIVATE
                           VERSETTA_PROBE_PROGRAM="$<TARGET_FILE:versetta-probe>")
add_dependencies(audio_file_probe_tests versetta-probe)
versetta_add_test(audio_file_probe_tests)
