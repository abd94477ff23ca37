# quillet_include_root(<target> <folder>)
#
# Lets the sources of <target>, and of every target that links it, include the headers of
# the source folder <folder> (relative to the project root) as "<name>/File.h", where <name>
# is the folder's last component. The include directory is one of the target's own in the
# build tree, holding a single symbolic link <name> -> <folder>; the project root is never an
# include directory, so a target sees only the folders of the libraries it links and an
# include across a boundary the build does not draw fails to compile.
function(quillet_include_root target folder)
    get_filename_component(name "${folder}" NAME)
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${name}" SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
