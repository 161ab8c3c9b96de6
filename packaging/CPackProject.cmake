# Read by cpack before it packs: the package's member times are the build's
# SOURCE_DATE_EPOCH (cmake/Reproducible.cmake), also when cpack runs without it set.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZEMBROT_SOURCE_DATE_EPOCH}")
endif()
