-- Demo installation: the supplies list is this module's registry of products and supplies, so the
-- ERP's other registry of them stays switched off (1 would make the list refuse to open).
UPDATE kavro.config_kavro SET ativa_cad_produto_suprimento = 0;
