# JUCE's modules, compiled once into one static library that the plug-in, the tests and the
# benchmarks all link. Consumers get the modules' include paths and definitions through the
# library's interface, so nothing of JUCE is compiled twice.

set(OX4_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_JACK=0
    JUCE_ALSA=1
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

add_library(ox4_juce STATIC)
if(OX4_SANITIZER)
    set_target_properties(ox4_juce PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
target_link_libraries(ox4_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_dsp)
# JUCE's recommended flags add -O3, which the sanitizer builds leave out (they compile at -O1).
if(NOT OX4_SANITIZER)
    target_link_libraries(ox4_juce PUBLIC juce::juce_recommended_config_flags)
endif()
# The address and undefined-behaviour build checks our code, not the framework's: its modules are
# compiled without that instrumentation (about a third of that build's compile time), while the
# checks still see every allocation, since the runtime replaces malloc for the whole program. The
# thread build keeps them instrumented, so that it sees the framework's own synchronisation.
if(OX4_SANITIZER MATCHES "address")
    target_compile_options(ox4_juce PRIVATE -fno-sanitize=all)
endif()

# Debian's JUCE decodes images with the system libpng and libjpeg; web streams use libcurl.
target_link_libraries(ox4_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS juce::pkgconfig_JUCE_CURL_LINUX_DEPS)

target_compile_definitions(ox4_juce
    PUBLIC ${OX4_JUCE_DEFINITIONS}
    INTERFACE $<TARGET_PROPERTY:ox4_juce,COMPILE_DEFINITIONS>)
target_include_directories(ox4_juce
    INTERFACE $<TARGET_PROPERTY:ox4_juce,INCLUDE_DIRECTORIES>)
set_target_properties(ox4_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
