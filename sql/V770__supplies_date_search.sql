-- The quick search of the supplies list on a date ("Data Criação", "Data Alteração" of the
-- material and of the product) compares the date's text as the list shows it, DD/MM/YYYY
-- HH24:MI:SS, with LIKE. That text alone cannot be indexed usefully: to_char is not immutable
-- (some of its formats follow the session's settings), and the trigram index splits a text at
-- every character that is not a letter or a digit, so a date would be a handful of two-digit
-- words that half the dates share.
--
-- kavro.data_hora_pesquisa gives the same text with its three separators turned into letters
-- ('/' 'b', ':' 'c', ' ' 'd'): one word, whose trigrams tell one date from another. The search
-- tests it against the pattern turned the same way, which every date whose text matches the
-- pattern also passes (the change maps character to character and leaves % and _ alone), and keeps
-- the exact test of the text beside it. The formats used (day, month, year, hour, minute, second)
-- do not depend on the session's settings for a timestamp without time zone: the function is
-- immutable.
CREATE FUNCTION kavro.data_hora_pesquisa(p_valor timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    RETURN pg_catalog.translate(pg_catalog.to_char(p_valor, 'DD/MM/YYYY HH24:MI:SS'), '/: ', 'bcd');

CREATE INDEX material_data_criacao_trgm_ix ON kavro_mat.material
    USING gin (kavro.data_hora_pesquisa(data_criacao) gin_trgm_ops);
CREATE INDEX material_data_alteracao_trgm_ix ON kavro_mat.material
    USING gin (kavro.data_hora_pesquisa(data_alteracao) gin_trgm_ops);
CREATE INDEX produto_data_criacao_trgm_ix ON kavro_ven.produto
    USING gin (kavro.data_hora_pesquisa(data_criacao_produto) gin_trgm_ops);
CREATE INDEX produto_data_alteracao_trgm_ix ON kavro_ven.produto
    USING gin (kavro.data_hora_pesquisa(data_alteracao_produto) gin_trgm_ops);
