"""One module per area of the client; see generate-stand-in-images.py."""
