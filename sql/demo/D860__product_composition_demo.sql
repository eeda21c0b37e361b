-- A composed product (two frozen cuts, 60% and 40% of its weight in the frozen warehouse) with the
-- traceability of its components, similar products and pallet similars of another cut, a yield
-- composition and a label in stock, so that the product window's composition, similar and
-- complementary tabs show what they do.
WITH p AS (
    SELECT sequencial_produto, codigo_almoxarifado, row_number() OVER (ORDER BY codigo_produto) AS n
      FROM kavro_ven.produto
     WHERE codigo_almoxarifado = 2 AND codigo_familia IN (6, 7)
)
INSERT INTO kavro_ven.composicao (sequencial_produto, sequencial_produto_filho, codigo_almoxarifado, quantidade,
    baixa_estoque, bonificado, percentual_financeiro, percentual_peso)
SELECT pai.sequencial_produto, filho.sequencial_produto, 2, 1, 1, 0, filho.share, filho.share
  FROM p pai
  JOIN (SELECT sequencial_produto, CASE n WHEN 2 THEN 60.00 ELSE 40.00 END AS share FROM p WHERE n IN (2, 3)) filho
    ON true
 WHERE pai.n = 1
   AND NOT EXISTS (SELECT 1 FROM kavro_ven.composicao c WHERE c.sequencial_produto = pai.sequencial_produto);

WITH p AS (
    SELECT sequencial_produto, row_number() OVER (ORDER BY codigo_produto) AS n
      FROM kavro_ven.produto
     WHERE codigo_almoxarifado = 2 AND codigo_familia IN (6, 7)
)
INSERT INTO kavro_ven.composicao_rastreabilidade (sequencial_produto, sequencial_produto_filho)
SELECT pai.sequencial_produto, filho.sequencial_produto
  FROM p pai JOIN p filho ON filho.n IN (2, 3)
 WHERE pai.n = 1
ON CONFLICT DO NOTHING;

WITH p AS (
    SELECT sequencial_produto, row_number() OVER (ORDER BY codigo_produto) AS n
      FROM kavro_ven.produto
     WHERE codigo_almoxarifado = 2 AND codigo_familia IN (6, 7)
)
INSERT INTO kavro_ven.grupo_produto (sequencial_produto, produto_substituido)
SELECT pai.sequencial_produto, outro.sequencial_produto
  FROM p pai JOIN p outro ON outro.n IN (5, 6)
 WHERE pai.n = 4
ON CONFLICT DO NOTHING;

WITH p AS (
    SELECT sequencial_produto, row_number() OVER (ORDER BY codigo_produto) AS n
      FROM kavro_ven.produto
     WHERE codigo_almoxarifado = 2 AND codigo_familia IN (6, 7)
)
INSERT INTO kavro_ven.produto_similar_pallet (sequencial_produto, sequencial_produto_filho)
SELECT pai.sequencial_produto, outro.sequencial_produto
  FROM p pai JOIN p outro ON outro.n = 5
 WHERE pai.n = 4
ON CONFLICT DO NOTHING;

-- The composed product's yield family composes it; the second cut has a label in stock.
INSERT INTO kavro_pcp.familia_composicao_produto (id_grupo, sequencial_produto)
SELECT 1, sequencial_produto
  FROM (SELECT sequencial_produto FROM kavro_ven.produto
         WHERE codigo_almoxarifado = 2 AND codigo_familia IN (6, 7)
         ORDER BY codigo_produto LIMIT 1) x
 WHERE NOT EXISTS (SELECT 1 FROM kavro_pcp.familia_composicao_produto);

INSERT INTO kavro.etiqueta_estoque (sequencial_produto, codigo_almoxarifado, tipo, cancelado, expedido)
SELECT sequencial_produto, 2, 'E', 0, 0
  FROM (SELECT sequencial_produto FROM kavro_ven.produto
         WHERE codigo_almoxarifado = 2 AND codigo_familia IN (6, 7)
         ORDER BY codigo_produto OFFSET 1 LIMIT 1) x
 WHERE NOT EXISTS (SELECT 1 FROM kavro.etiqueta_estoque);
