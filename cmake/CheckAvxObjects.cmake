# Fails when an object compiled with -mavx defines a weak (inline or template) symbol. The
# linker keeps one copy of such a symbol for the whole program; if it kept the AVX copy, code
# that runs on processors without AVX would execute AVX instructions. The eight-lane files
# must therefore inline everything they share with the rest of the module.
# Usage: cmake -DNM=<nm> -DOBJECTS=<list> -P CheckAvxObjects.cmake

set(failures "")
set(checked 0)
foreach(object IN LISTS OBJECTS)
    if(NOT object MATCHES "Avx\\.cpp\\.o$")
        continue()
    endif()
    execute_process(COMMAND "${NM}" -C "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "nm failed on ${object}")
    endif()
    string(REPLACE "\n" ";" lines "${symbols}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[0-9a-f]+ [WVu] " AND NOT line MATCHES "DW\\.ref\\.__gxx_personality_v0")
            string(APPEND failures "  ${object}: ${line}\n")
        endif()
    endforeach()
    math(EXPR checked "${checked}+1")
endforeach()

if(failures)
    message(FATAL_ERROR "AVX objects define shared weak symbols:\n${failures}")
endif()
message(STATUS "checked ${checked} AVX objects: no shared weak symbols")
