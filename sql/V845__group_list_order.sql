-- The group list reads a situation's groups a page at a time in key order: an index on the
-- situation as the list filters it, then the key, serves a page without sorting every group.
CREATE INDEX grupo_situacao_ix ON kavro_mat.grupo ((coalesce(ativo, 1)), codigo_familia, codigo_grupo);
