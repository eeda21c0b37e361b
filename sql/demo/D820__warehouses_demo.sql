-- Stock movements of the frozen cuts in the frozen chamber: their storage rows there cannot be
-- deleted. An inactive address of the frozen chamber, whose code an active one may take again.
INSERT INTO kavro_mat.conta_corrente_estoque (codigo_almoxarifado, codigo_material, data, tipo, quantidade)
SELECT e.codigo_almoxarifado, e.codigo_material, localtimestamp(0) - interval '20 days', 'E', 100
  FROM kavro_mat.estoque e
 WHERE e.codigo_almoxarifado = 2
   AND NOT EXISTS (SELECT 1 FROM kavro_mat.conta_corrente_estoque);

INSERT INTO kavro_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, busca, descricao, id_camara,
    unico, id_destino_abate, tipo_endereco, numero_posicoes, ativo, modo_armazenagem, permite_misturar_produtos)
VALUES (25, 2, 13, 'RUA D - POSICAO 01 (DESATIVADA)', 2, 0, NULL, 'C', 12, 0, 'P', 0)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_mat.sq_endereco_almoxarifado',
              (SELECT max(id_endereco_almoxarifado) FROM kavro_mat.endereco_almoxarifado));

-- Entities that are customers: the parties of third-party warehouses.
INSERT INTO kavro_fin.cliente (codigo_cliente, razao_social, cgc, comporta_venda, venda_bloqueada, id_entidade) VALUES
 (2017, 'FRIGOCLIMA ARMAZENS GERAIS LTDA', '21.222.333/0001-44', 1, 0, 17),
 (2016, 'LABORATORIO ANALISE DE ALIMENTOS LTDA', '10.111.222/0001-33', 1, 0, 16),
 (2003, 'DISTRIBUIDORA ANTIGA LTDA', '33.444.555/0001-66', 1, 0, 3)
ON CONFLICT DO NOTHING;
-- The first entities get the code users type, as the later ones have.
UPDATE kavro_ven.entidade SET codigo_entidade = id_entidade WHERE codigo_entidade IS NULL;
