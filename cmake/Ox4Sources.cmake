# The instrument's own libraries, one per layer, each made of the sources of its folders.
# Files named *Avx.cpp hold the eight-lane kernels and alone are compiled with -mavx
# (no AVX2, no FMA); everything else runs on the x86-64 baseline.

function(ox4_glob_sources out_var)
    set(result)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            "${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp"
            "${PROJECT_SOURCE_DIR}/src/${dir}/*.h")
        list(APPEND result ${found})
    endforeach()
    foreach(file IN LISTS result)
        if(file MATCHES "Avx\\.cpp$")
            set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "-mavx")
        endif()
    endforeach()
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# Compiles sources <size> to a file: parsing JUCE's, GoogleTest's and the engine's headers takes
# most of a source's compile time. A batch file includes its sources by their path below <base>
# (which must be on the include path), so that ccache finds it again from a clone at another
# path. Names local to one source file (anonymous namespace, static) must therefore differ from
# those of the other sources batched with it. The *Avx.cpp kernels keep their own objects, and so
# do the sources in OX4_UNBATCHED_SOURCES (those that include the framework's X11 headers, whose
# macros such as None would break the sources after them); a list of one source is left as it is.
set(OX4_UNBATCHED_SOURCES "platform/WindowEvents.cpp")
function(ox4_batch_sources name out_var base size)
    set(result)
    set(batch)
    set(count 0)
    list(LENGTH ARGN total)
    foreach(file IN LISTS ARGN)
        file(RELATIVE_PATH relative "${base}" "${file}")
        if(total GREATER 1 AND file MATCHES "\\.cpp$" AND NOT file MATCHES "Avx\\.cpp$"
           AND NOT relative IN_LIST OX4_UNBATCHED_SOURCES)
            string(APPEND batch "#include \"${relative}\"\n")
            math(EXPR count "${count} + 1")
            math(EXPR remainder "${count} % ${size}")
            if(remainder EQUAL 0)
                math(EXPR index "${count} / ${size}")
                set(batch_file "${CMAKE_CURRENT_BINARY_DIR}/batches/${name}_${index}.cpp")
                file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${batch}")
                list(APPEND result "${batch_file}")
                set(batch)
            endif()
        else()
            list(APPEND result "${file}")
        endif()
    endforeach()
    if(batch)
        math(EXPR index "${count} / ${size} + 1")
        set(batch_file "${CMAKE_CURRENT_BINARY_DIR}/batches/${name}_${index}.cpp")
        file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${batch}")
        list(APPEND result "${batch_file}")
    endif()
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(ox4_library name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;FILES;LINK" ${ARGN})
    ox4_glob_sources(sources ${ARG_DIRS})
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    list(TRANSFORM ARG_FILES PREPEND "${PROJECT_SOURCE_DIR}/src/")
    list(APPEND sources ${ARG_FILES})
    if(OX4_SANITIZER OR OX4_BATCH_LIBRARY_SOURCES)
        # These builds start from nothing on every CI run.
        ox4_batch_sources(${name} sources "${PROJECT_SOURCE_DIR}/src" 8 ${sources})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    if(OX4_SANITIZER)
        # Built only for the sanitizer test programs that link it.
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
    set_target_properties(${name} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

find_package(Threads REQUIRED)

# The voice engine: plain C++ without JUCE, so that it builds and tests on its own. It reads
# its parameters through ParamPointers, the one JUCE-free piece of the parameter model.
set(OX4_JUCE_FREE_PARAMS params/ParamPointers.h params/ParamPointers.cpp)
ox4_library(ox4_engine DIRS engine FILES ${OX4_JUCE_FREE_PARAMS} LINK Threads::Threads)
# The parameter model: identifiers, definitions, catalogue, parameter classes and host layout.
ox4_library(ox4_params DIRS params EXCLUDE "/params/ParamPointers\\.(h|cpp)$" LINK ox4_engine ox4_juce)
# The editor's Inter typefaces (Debian's fonts-inter), embedded as binary data.
find_file(OX4_INTER_REGULAR Inter-Regular.otf PATHS /usr/share/fonts/opentype/inter REQUIRED NO_DEFAULT_PATH)
find_file(OX4_INTER_BOLD Inter-Bold.otf PATHS /usr/share/fonts/opentype/inter REQUIRED NO_DEFAULT_PATH)
juce_add_binary_data(ox4_fonts
    HEADER_NAME OX4FontData.h
    NAMESPACE OX4FontData
    SOURCES "${OX4_INTER_REGULAR}" "${OX4_INTER_BOLD}")
set_target_properties(ox4_fonts PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
if(OX4_SANITIZER)
    set_target_properties(ox4_fonts PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
# Everything above the engine: effects, bank, processor, cloud client, editor, platform layers.
# The cloud client talks HTTPS through libcurl and checks signatures with libsodium.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
ox4_library(ox4_core
    DIRS fx bank processor cloud platform ui
    LINK ox4_params ox4_engine ox4_juce ox4_fonts PkgConfig::CURL PkgConfig::SODIUM ${CMAKE_DL_LIBS})
