-- The demo items as their windows require them: every item can be opened, closed and saved as it
-- stands.
--
-- The principal products (box quantity 1) of the families that ask for quotas get the first quota
-- of their family's line, so that those product materials can be closed.
INSERT INTO kavro_ven.cota_venda_produto (id_cota_venda, sequencial_produto)
SELECT c.id_cota_venda, p.sequencial_produto
  FROM kavro_ven.produto p
  JOIN kavro_mat.material m ON m.codigo_material = p.codigo_material
  JOIN kavro_mat.familia f ON f.codigo_familia = m.codigo_familia
  JOIN LATERAL (SELECT cv.id_cota_venda FROM kavro_ven.cota_venda cv
                 WHERE cv.sequencial_linha = f.sequencial_linha
                 ORDER BY cv.codigo_cota, cv.id_cota_venda LIMIT 1) c ON true
 WHERE f.obrigatorio_controle_cota = 1
   AND m.tipo_material = 'P'
   AND p.quantidade_caixa = 1
   AND NOT EXISTS (SELECT 1 FROM kavro_ven.cota_venda_produto cp WHERE cp.sequencial_produto = p.sequencial_produto)
ON CONFLICT DO NOTHING;

-- An item of a deactivated group cannot be saved: the blocked boiler grate leaves the deactivated
-- boiler parts' group for the fixings of the maintenance parts, and that group stays without items.
-- (As installed: no stamp or change history of whoever installs the demo.)
ALTER TABLE kavro_mat.material DISABLE TRIGGER material_carimbo;
ALTER TABLE kavro_mat.material DISABLE TRIGGER material_auditoria;
UPDATE kavro_mat.material SET codigo_grupo = 4
 WHERE codigo_familia = 5 AND codigo_grupo = 9 AND nome = 'GRELHA DE CALDEIRA EM FERRO FUNDIDO';
ALTER TABLE kavro_mat.material ENABLE TRIGGER material_carimbo;
ALTER TABLE kavro_mat.material ENABLE TRIGGER material_auditoria;
