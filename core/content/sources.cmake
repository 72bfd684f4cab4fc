target_sources(tavrin_core PRIVATE)
