# Read by cpack before it packs: time stamps from the changelog's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_COMP_SOURCE_DATE_EPOCH})
endif()
