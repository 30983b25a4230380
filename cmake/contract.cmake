# The bridge between page and host is declared once, in contract/bridge.json. The host's side
# of it, bridge_contract.h, is generated into `output_dir` at build time; `target` compiles
# against it. (The page's side is kept in ui/src, checked by a page test.)
find_program(ORVELLE_NODE node REQUIRED)

function(orvelle_bridge_contract target output_dir)
  set(contract_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../contract)
  set(header ${output_dir}/bridge_contract.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${ORVELLE_NODE} ${contract_dir}/generate.mjs --cpp ${header}
    DEPENDS ${contract_dir}/bridge.json ${contract_dir}/generate.mjs
    COMMENT "Generating the bridge contract header"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PUBLIC ${output_dir})
endfunction()
