-- Identity of the engine build that runs the sample data.
engine_name = "Tarvon Sample"
engine_mode = 0
standalone = true
