-- ICMS rules of the demo installation: countries and their tax kinds, title species, the tax
-- situations' attributes, more operation natures, DIEF codes, and rules for the demo groups.

INSERT INTO kavro_fis.pais (id_pais, codigo_pais, codigo_bacen, nome) VALUES
 (1, '55', 1058, 'BRASIL'), (2, '595', 5860, 'PARAGUAI'), (3, '54', 639, 'ARGENTINA'), (4, '598', 8451, 'URUGUAI')
ON CONFLICT DO NOTHING;
UPDATE kavro_fis.empresa SET id_pais = 1 WHERE id_pais IS NULL;
UPDATE kavro_fis.empresa SET deduz_icms_pis = 1, deduz_icms_cofins = 1 WHERE codigo_empresa = 1;

INSERT INTO kavro_fis.tipo_imposto (codigo_tipo_imposto, descricao, saida) VALUES
 (1, 'FECP - Fundo de Combate à Pobreza', 1), (2, 'FETHAB', 1), (3, 'FUNDEINFRA', 1),
 (4, 'IVA', 1), (5, 'ICMS Entrada', 0)
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fis.pais_tipo_imposto (id_pais, codigo_tipo_imposto) VALUES
 (1, 1), (1, 2), (1, 3), (1, 5), (2, 4)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fin.especie_titulo (sequencial_especie_titulo, codigo_especie, descricao) VALUES
 (1, 'DP', 'DUPLICATA'), (2, 'GR', 'GUIA DE RECOLHIMENTO'), (3, 'BL', 'BOLETO')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, diferimento, codigo_tipo_tributacao) VALUES
 ('010', 'Tributada e com cobrança do ICMS por substituição tributária', 0, 1),
 ('030', 'Isenta ou não tributada e com cobrança do ICMS por substituição tributária', 0, 2),
 ('070', 'Com redução de base de cálculo e cobrança do ICMS por substituição tributária', 0, 1)
ON CONFLICT DO NOTHING;
UPDATE kavro_fis.situacao_tributaria SET substituicao_tributaria = 1 WHERE codigo_situacao_tributaria IN ('010', '030', '070');
UPDATE kavro_fis.situacao_tributaria SET codigo_tipo_reducao = 2 WHERE codigo_situacao_tributaria IN ('020', '070');
UPDATE kavro_fis.situacao_tributaria SET codigo_tipo_reducao = 3 WHERE codigo_situacao_tributaria = '040';
UPDATE kavro_fis.situacao_tributaria SET codigo_tipo_reducao = 1 WHERE codigo_situacao_tributaria IN ('051', '090');

INSERT INTO kavro_mat.natureza_operacao (codigo_natureza_operacao, nome, operacao, tipo_natureza) VALUES
 (5.401, 'Venda de produção do estabelecimento em operação com produto sujeito ao regime de substituição tributária', 'S', 'DE'),
 (5.405, 'Venda de mercadoria sujeita ao regime de substituição tributária', 'S', 'DE'),
 (5.910, 'Remessa em bonificação, doação ou brinde', 'S', 'DE'),
 (6.102, 'Venda de mercadoria adquirida ou recebida de terceiros (fora do estado)', 'S', 'FE'),
 (6.401, 'Venda de produção do estabelecimento sujeito a substituição tributária (fora do estado)', 'S', 'FE'),
 (6.910, 'Remessa em bonificação, doação ou brinde (fora do estado)', 'S', 'FE')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.op_st_dief (codigo, descricao) VALUES
 (1, 'Com ICMS ST destacado na nota fiscal'), (2, 'Sem ICMS ST - substituído'),
 (3, 'Sem ICMS ST - isento'), (4, 'Sem ICMS ST - outras')
ON CONFLICT DO NOTHING;

-- The meat group: inside the state, to Santa Catarina and São Paulo, for the home market.
INSERT INTO kavro_ven.item_grupo_icms (sequencial_item_grupo_icms, sequencial_grupo_icms, destino,
    sequencial_categoria_pedido, codigo_natureza_operacao, codigo_situacao_tributaria, aliquota, reducao,
    observacao, gera_comissao, gera_contas_receber, gera_saida_estoque, aliquota_interna_dest_difal) VALUES
 (1, 1, 'DE', 1, 5.101, '020', 12, 41.6667, 'Redução de base conforme RICMS/RS', 1, 1, 1, 0),
 (2, 1, 'SC', 1, 6.101, '000', 12, 0, NULL, 1, 1, 1, 17),
 (3, 1, 'SP', 1, 6.101, '000', 12, 0, NULL, 1, 1, 1, 18),
 (4, 2, 'DE', 1, 5.401, '010', 17, 0, 'Produto sujeito a ST', 1, 1, 1, 0),
 (5, 3, 'DE', 1, 5.557, '090', 0, 0, 'Transferência de uso e consumo', 0, 0, 1, 0)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_item_grupo_icms',
              (SELECT coalesce(max(sequencial_item_grupo_icms), 1) FROM kavro_ven.item_grupo_icms));
INSERT INTO kavro_ven.item_grupo_icms_imposto (id_item_grupo_icms_imposto, sequencial_item_grupo_icms,
    codigo_tipo_imposto, aliquota, ordem) VALUES
 (1, 3, 1, 2, 1)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_item_grupo_icms_imposto',
              (SELECT coalesce(max(id_item_grupo_icms_imposto), 1) FROM kavro_ven.item_grupo_icms_imposto));
