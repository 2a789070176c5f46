# Makes the kernel text stand alone: every quoted include is replaced by the file it names, each
# file once; system includes stay where they are, inside their #if guards.
#   cmake -DINPUT=Kernels.metal -DOUTPUT_TEXT=OrvaneMolvy.metal -DOUTPUT_CPP=KernelSource.cpp -P ...
cmake_minimum_required(VERSION 3.20)

function(inline_includes path out_var)
    file(READ "${path}" text)
    get_filename_component(dir "${path}" DIRECTORY)
    string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\"[^\n]*" lines "${text}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
        get_filename_component(full "${dir}/${name}" REALPATH)
        if(NOT EXISTS "${full}")
            message(FATAL_ERROR "${path}: cannot find ${name}")
        endif()
        get_property(seen GLOBAL PROPERTY MOLVY_KERNEL_FILES)
        if("${full}" IN_LIST seen)
            set(body "")
        else()
            set_property(GLOBAL APPEND PROPERTY MOLVY_KERNEL_FILES "${full}")
            inline_includes("${full}" body)
        endif()
        string(REPLACE "${line}" "${body}" text "${text}")
    endforeach()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

get_filename_component(input "${INPUT}" REALPATH)
set_property(GLOBAL PROPERTY MOLVY_KERNEL_FILES "${input}")
inline_includes("${input}" source)
file(WRITE "${OUTPUT_TEXT}" "${source}")
file(WRITE "${OUTPUT_CPP}"
    "// Generated from Kernels.metal and the pass code it includes: the kernel text, standing alone.\n"
    "#include \"KernelSource.h\"\n\n"
    "extern const char kKernelSource[] = R\"MVKERNEL(${source})MVKERNEL\";\n")
