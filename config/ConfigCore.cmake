# The configuration files' core without Qt or NetWare: VELDAR.CFG, VELDAR.HEA and telsrv.cfg. Included by
# config/ and by the tools that read the same files, whichever comes first.
if(NOT TARGET kelmo_config)
    set(_config_dir ${CMAKE_CURRENT_LIST_DIR})
    add_library(kelmo_config STATIC
        ${_config_dir}/ConfigError.h ${_config_dir}/FieldText.cpp ${_config_dir}/FieldText.h
        ${_config_dir}/FileBytes.cpp ${_config_dir}/FileBytes.h
        ${_config_dir}/ShellConfig.cpp ${_config_dir}/ShellConfig.h
        ${_config_dir}/ShellSettings.cpp ${_config_dir}/ShellSettings.h
        ${_config_dir}/ShellFields.cpp ${_config_dir}/ShellFields.h
        ${_config_dir}/ShellHeader.cpp ${_config_dir}/ShellHeader.h
        ${_config_dir}/TerminalSettings.cpp ${_config_dir}/TerminalSettings.h)
    target_include_directories(kelmo_config PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kelmo_config PUBLIC kelmo_base)
    set_target_properties(kelmo_config PROPERTIES AUTOMOC OFF)
    kelmo_warnings(kelmo_config)
endif()
