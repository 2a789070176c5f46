# Installs the build into WORK_DIR/prefix, checks that no installed program or shared object
# keeps a run path into the tree, then renders with the installed ofxrender and bundle and with
# the built ones, on the CPU and through Metal, and asks for the same files.
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN}\nexited with ${status}\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(ofxrender ${prefix}/${BIN_DIR}/ofxrender)
set(bundle ${prefix}/${PLUGIN_DIR}/OrvaneMolvy.ofx.bundle)
file(GLOB_RECURSE driver ${prefix}/*/libmolvy_metal_driver.so)
list(FILTER driver EXCLUDE REGEX "\\.ofx\\.bundle/")
if(NOT driver)
    message(FATAL_ERROR "ofxrender's driver library is not installed outside the bundle")
endif()
foreach(file ${ofxrender} ${driver}
        ${bundle}/Contents/Linux-x86-64/OrvaneMolvy.ofx
        ${bundle}/Contents/Linux-x86-64/libmolvy_metal_driver.so
        ${bundle}/Contents/Resources/OrvaneMolvy.metallib
        ${bundle}/Contents/Resources/OrvaneMolvy.png)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
    if(NOT file MATCHES "\\.png$")
        run(${READELF} -d ${file})
        string(REGEX MATCHALL "(RPATH|RUNPATH)[^[]*\\[[^]]*\\]" paths "${out}")
        foreach(entry ${paths})
            string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" entry "${entry}")
            string(REPLACE ":" ";" entry "${entry}")
            foreach(dir ${entry})
                if(NOT dir MATCHES "^\\$ORIGIN(/|$)")
                    message(FATAL_ERROR "${file} keeps the run path ${dir}")
                endif()
            endforeach()
        endforeach()
    endif()
endforeach()

run(${ofxrender} --plugin ${bundle} --describe)
if(NOT out MATCHES "\"identifier\": \"com\\.orvanekestrin\\.OrvaneMolvy\"")
    message(FATAL_ERROR "the installed ofxrender describes something else:\n${out}")
endif()

foreach(device cpu metal)
    set(options --time 0 --set preset=15)
    if(device STREQUAL metal)
        list(APPEND options --metal)
    endif()
    set(input ${SOURCE_DIR}/resources/OrvaneMolvy.png)
    run(${BUILT_OFXRENDER} --plugin ${BUILT_BUNDLE} --input ${input}
        --output ${WORK_DIR}/built-${device}.png ${options})
    run(${ofxrender} --plugin ${bundle} --input ${input}
        --output ${WORK_DIR}/installed-${device}.png ${options})
    run(${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/built-${device}.png ${WORK_DIR}/installed-${device}.png)
endforeach()
